// Which way the kit draws: through SDL's renderer on a real GPU, or on the
// CPU itself where the only OpenGL is a software rasteriser.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/sdl/SdlKitState.h"

namespace {

// Mesa's llvmpipe and friends draw on the CPU, many times slower at this
// size than the kit drawing on the CPU itself.
bool IsSoftwareRasteriser(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(soft) != std::string::npos)
            return true;
    return false;
}

}  // namespace

bool SdlProbeCpuDrawing(std::string* glName)
{
    // A real GPU where there is one. Where the only OpenGL runs on the CPU
    // (llvmpipe and the like), the kit's own CPU drawing, several times
    // faster at this size. SDL_RENDER_DRIVER=software or another SDL
    // renderer name chooses by hand.
    glName->clear();
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && *forced)
        return SDL_strcasecmp(forced, "software") == 0;
    *glName = SdlGpuRendererName();
    return glName->empty() || IsSoftwareRasteriser(*glName);
}
