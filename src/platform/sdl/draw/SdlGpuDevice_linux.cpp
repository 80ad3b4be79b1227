#include <filesystem>
#include <system_error>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/SdlDrawBackend.h"

// On Linux every GPU driver reaches its device through a node in /dev: the
// kernel's DRM nodes (Mesa, and NVIDIA's too since 2019), NVIDIA's own
// older ones, or WSL's bridge to the Windows GPU. Without any of them
// OpenGL can only be a software rasteriser, and asking it by making a
// context costs a tenth of a second at every start (loading LLVM).
bool SdlNoGpuDevice()
{
    for (const char* node : {"/dev/dri", "/dev/nvidia0", "/dev/dxg"}) {
        std::error_code error;
        if (std::filesystem::exists(node, error) || error)
            return false;
    }
    return true;
}
