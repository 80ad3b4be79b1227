// Waiting on desktops: by vsync where it holds, else by plain sleeps to
// the pacer's deadline.
#include <SDL.h>

#include <thread>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/pacing/SdlPacingState.h"
#include "platform/sdl/draw/SdlDrawBackend.h"

void SdlWaitForNextFrame()
{
    if (!sdlPacing.on)
        return;
    const auto now = FramePacer::Clock::now();
    if (sdlPacing.vsync) {
        if (sdlPacing.pacer.vsyncHolds(now))
            return;
        sdlKit.draw->setVsync(false);
        sdlPacing.vsync = false;
    }
    std::this_thread::sleep_until(sdlPacing.pacer.nextDeadline(now));
}

bool SdlWaitEvent(SDL_Event* event, int ms)
{
    return SDL_WaitEventTimeout(event, ms) != 0;
}
