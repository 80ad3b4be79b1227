#include "platform/sdl/core/SdlKitState.h"

// The window's own surface shows the frame.
bool SdlShowCpuFrame()
{
    return false;
}
