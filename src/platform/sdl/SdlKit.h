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
// The mixer held or let go, as the pause does (the benchmark, timing the
// mixing against its silence).
void SdlKitPauseSound(bool paused);

// Which way of drawing the kit takes, by the rule: the CPU where there is no GPU renderer or its name
// tells a software rasteriser; else the GPU, unless a frame timed on both
// ways was no slower on the CPU. A name can claim a GPU that is not there
// (a browser may report one and draw in software), so it is a hint only.
struct SdlDrawingTimes {
    double gpuMs, cpuMs;
};
bool SdlCpuDrawsBetter(const std::string& glName, const SdlDrawingTimes* timed);

// The page's touch controls: a game key (by its Key code) going down or
// up, and the pause button, which does what P does. Both are queued as
// events, so they come in order with the keyboard's and end a pause's wait.
void SdlTouchKey(int code, bool down);
void SdlTouchPause();

// How many game controllers the kit has open.
int SdlKitControllerCount();
