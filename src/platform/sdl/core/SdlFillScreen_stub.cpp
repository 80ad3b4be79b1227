// Fullscreen where the system always carries it out (Windows, the
// browser): nothing for the kit to do by hand, and SDL keeps the display's
// bounds up to date.
#include "platform/sdl/core/SdlKitState.h"

bool SdlFillScreenByHand()
{
    return false;
}

bool SdlDisplayBounds(SDL_Rect* bounds)
{
    const int display = sdlKit.window ? SDL_GetWindowDisplayIndex(sdlKit.window) : 0;
    return SDL_GetDisplayBounds(display < 0 ? 0 : display, bounds) == 0;
}

void SdlWatchScreen() {}

void SdlScreenEvent(const SDL_Event&) {}
