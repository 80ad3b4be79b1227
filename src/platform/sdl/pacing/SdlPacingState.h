// The pacing files' own state.
#pragma once

#include "platform/sdl/pacing/FramePacer.h"
#include "platform/sdl/pacing/TickPacer.h"

struct SdlPacingState {
    bool on = true;      // off: flips return at once (the benchmark)
    bool vsync = false;  // the renderer waits for a 60 Hz display
    FramePacer pacer;
    TickPacer ticks;  // the browser: game frames at the display's ticks
};

extern SdlPacingState sdlPacing;
