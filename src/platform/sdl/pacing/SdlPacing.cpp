// Holding the game to 60 frames a second: on desktops by the display's
// vsync where it runs at that rate, else by the pacer's deadlines
// (pacing/SdlWait_native.cpp); in the browser by its display ticks
// (pacing/SdlWait_web.cpp).
#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/draw/SdlDrawBackend.h"
#include "platform/sdl/SdlKit.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/pacing/SdlPacingState.h"

SdlPacingState sdlPacing;

// Vsync paces only when the display runs at the game's rate; any other
// display, and drawing on the CPU, is paced by deadlines.
void SdlChooseVsync()
{
    bool want = false;
    if (sdlPacing.on) {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(sdlKit.window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
            want = std::abs(mode.refresh_rate - sdlPacing.pacer.frameRate) <= 1;
    }
    sdlPacing.vsync = sdlKit.draw->setVsync(want) && want;
    SdlRestartPacing();
}

void SdlRestartPacing()
{
    sdlPacing.pacer.restart();
    sdlPacing.ticks.frameRate = sdlPacing.pacer.frameRate;
    sdlPacing.ticks.restart();
}

void SdlSetFrameRate(int framesPerSecond)
{
    sdlPacing.pacer.frameRate = framesPerSecond;
}

SdlKitPacing SdlKitPacingNow()
{
    return {sdlPacing.pacer.scheduled, sdlPacing.pacer.deadlineFrames};
}

void SdlKitSetPacing(bool on)
{
    sdlPacing.on = on;
    if (sdlKit.started)
        SdlChooseVsync();
}
