// Endless scrolling layers, shared by the title and the play-field backdrop.
// A layer is one picture drawn twice; as both copies move, one fills the gap
// the other leaves. A copy restarts at the far side the moment its trailing
// edge reaches the near edge exactly: only equality wraps, so a picture
// whose size is not a multiple of its speed scrolls away for good.
#pragma once

#include "platform/Kit.h"

// Where a copy of a horizontal layer starts again: the screen's right edge.
constexpr int LayerRestartX = 1920;

// Draws a horizontal layer's copies at (x1, y) and (x2, y), then moves each
// copy whose right edge is exactly at x = 0 back to LayerRestartX.
void DrawLayerRow(ImageHandle image, int& x1, int& x2, int y, int width);

// Draws a vertical layer's copies at (x, y1) and (x, y2), then moves each
// copy whose bottom edge is exactly at `top` back to `restartY`.
void DrawLayerColumn(ImageHandle image, int x, int& y1, int& y2, int height, int top, int restartY);

// Moves both copies of a layer back by `speed`.
inline void ScrollLayer(int& pos1, int& pos2, int speed)
{
    pos1 -= speed;
    pos2 -= speed;
}
