// Fullscreen where the system always carries it out (Windows, the
// browser): nothing for the kit to do by hand.
#include "platform/sdl/SdlKitState.h"

bool SdlFillScreenByHand()
{
    return false;
}
