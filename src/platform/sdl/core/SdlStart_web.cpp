// The kit's start in the browser.
#include <SDL.h>

#include "platform/sdl/core/SdlKitState.h"

// SDL would yield to the page after each GPU frame with a timer, on top of
// the kit's own wait for the display; its timer-based sleeps are not used
// here (the pause waits for the display too).
void SdlPlatformStart()
{
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    SdlWatchKeyLetters();
    SdlPublishTouchNames();
}
