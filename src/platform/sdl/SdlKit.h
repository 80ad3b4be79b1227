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
// Where the pacer stands: whether a frame's deadline is scheduled, and how
// many frames its schedule has run (for tests).
struct SdlKitPacing {
    bool scheduled;
    long long deadlineFrames;
};
SdlKitPacing SdlKitPacingNow();

// The renderer in use, e.g. "software" or "opengl (Mesa Intel(R) UHD 620)";
// "" while the kit is not started.
std::string SdlKitRendererName();

// The back buffer as it stands (what has been drawn since the last clear),
// at its logical size whatever the window's size, as ARGB8888 pixels row by
// row. False while the kit is not started.
bool SdlKitReadBackBuffer(std::vector<uint32_t>* pixels, int* width, int* height);

// How many picture files the kit has read (a file loaded twice is one),
// and whether every one of them is decoded by now.
int SdlKitPictureFileCount();
bool SdlKitAllPicturesDecoded();

// The game's window (null while the kit is not started), for tests that
// look at it or send it events.
struct SDL_Window;
SDL_Window* SdlKitWindow();
// The focus as the kit has seen it forgotten, as if the window had never
// had it (whatever the X server did before a test).
void SdlKitForgetFocus();
// The player's pause is on.
bool SdlKitPaused();

// How many game controllers the kit has open.
int SdlKitControllerCount();
