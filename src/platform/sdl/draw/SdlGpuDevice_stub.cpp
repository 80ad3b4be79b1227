// Elsewhere a GPU's device is not found by a path: OpenGL is asked.
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/SdlDrawBackend.h"

bool SdlNoGpuDevice()
{
    return false;
}
