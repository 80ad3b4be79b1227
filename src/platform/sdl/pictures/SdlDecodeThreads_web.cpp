#include "platform/sdl/core/SdlKitState.h"

// The page has one thread: pictures are decoded on it, those a frame
// needs when it needs them, the rest one after each frame.
int SdlDecodeThreads()
{
    return 0;
}
