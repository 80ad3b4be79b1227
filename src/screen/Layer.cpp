#include "screen/Layer.h"

// The test runs after the copy has been drawn at that spot, fully off
// screen, and before the scroll moves it on.
static void WrapCopy(int& pos, int size, int edge, int restart)
{
    if (pos + size == edge)
        pos = restart;
}

void DrawLayerRow(ImageHandle image, int& x1, int& x2, int y, int width)
{
    DrawImage(x1, y, image, true);
    DrawImage(x2, y, image, true);
    WrapCopy(x1, width, 0, LayerRestartX);
    WrapCopy(x2, width, 0, LayerRestartX);
}

void DrawLayerColumn(ImageHandle image, int x, int& y1, int& y2, int height, int top, int restartY)
{
    DrawImage(x, y1, image, true);
    DrawImage(x, y2, image, true);
    WrapCopy(y1, height, top, restartY);
    WrapCopy(y2, height, top, restartY);
}
