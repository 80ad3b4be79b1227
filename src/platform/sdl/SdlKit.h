// The SDL kit's extras beyond the kit operations of Kit.h. The game never
// calls these; the benchmark, tools and tests do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Kit.h"

// Pacing on (the default): FlipScreen keeps 60 frames per second. Off:
// FlipScreen shows the frame and returns at once, so the benchmark can time
// the drawing alone. May be called before or after InitKit.
void SdlKitSetPacing(bool on);

// The renderer in use, e.g. "software" or "opengl (Mesa Intel(R) UHD 620)";
// "" while the kit is not started.
std::string SdlKitRendererName();

// The back buffer as it stands (what has been drawn since the last clear),
// at its logical size whatever the window's size, as ARGB8888 pixels row by
// row. False while the kit is not started.
bool SdlKitReadBackBuffer(std::vector<uint32_t>* pixels, int* width, int* height);

// How many game controllers the kit has open.
int SdlKitControllerCount();
