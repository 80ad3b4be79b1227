// Holding the game to 60 frames a second: by the display's vsync where it
// runs at that rate, else by the pacer's deadlines.
#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/SdlDrawBackend.h"
#include "platform/sdl/SdlKit.h"
#include "platform/sdl/SdlKitState.h"

// Vsync paces only when the display runs at the game's rate; any other
// display, and drawing on the CPU, is paced by deadlines.
void SdlChooseVsync()
{
    bool want = false;
    if (sdlKit.pacing) {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(sdlKit.window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
            want = std::abs(mode.refresh_rate - sdlKit.pacer.frameRate) <= 1;
    }
    sdlKit.vsync = sdlKit.draw->setVsync(want) && want;
    sdlKit.pacer.restart();
}

void SdlWaitForNextFrame()
{
    if (!sdlKit.pacing)
        return;
    const auto now = FramePacer::Clock::now();
    if (sdlKit.vsync) {
        if (sdlKit.pacer.vsyncHolds(now))
            return;
        sdlKit.draw->setVsync(false);
        sdlKit.vsync = false;
    }
    SdlWaitUntil(sdlKit.pacer.nextDeadline(now));
}

void SdlKitSetPacing(bool on)
{
    sdlKit.pacing = on;
    if (sdlKit.started)
        SdlChooseVsync();
}
