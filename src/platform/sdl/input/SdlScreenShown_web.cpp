// What the page asks about the frame on screen: whether it is the title,
// where the page may load a new build of the game without cutting a game
// short (web/index.html).
#include <emscripten.h>

#include "platform/Kit.h"

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/input/SdlInputState.h"

extern "C" {

// 1 while the frame on screen is a title frame: only the title asks
// about End (it quits from there), in each of its frames.
EMSCRIPTEN_KEEPALIVE int lanewarden_title_shown()
{
    const int end = SdlKeyBit(Key::End);
    const bool asked = end >= 0 && (sdlInput.keysAskedShown & (1u << end)) != 0;
    return sdlKit.started && !sdlKit.ended && asked ? 1 : 0;
}

}  // extern "C"
