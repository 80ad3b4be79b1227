#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/cpu/SdlCpuDraw.h"

// The window's own surface shows the frame.
bool SdlShowCpuFrame()
{
    return false;
}
