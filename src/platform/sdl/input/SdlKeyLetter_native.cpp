#include <SDL.h>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/input/SdlInputState.h"

// SDL's keycode follows the layout (unshifted), on X11 and Windows alike.
SDL_Keycode SdlKeyLetter(const SDL_KeyboardEvent& key)
{
    return key.keysym.sym;
}
