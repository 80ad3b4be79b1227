// Which way the kit draws: through SDL's renderer on a real GPU, or on the
// CPU itself where the only OpenGL is a software rasteriser.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/sdl/core/SdlKitState.h"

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

bool SdlCpuDrawsBetter(const std::string& glName, const SdlDrawingTimes* timed)
{
    if (glName.empty() || IsSoftwareRasteriser(glName))
        return true;
    return timed && timed->cpuMs <= timed->gpuMs;
}

bool SdlProbeCpuDrawing(std::string* glName)
{
    // A real GPU where there is one. Where the only OpenGL runs on the CPU
    // (llvmpipe and the like), the kit's own CPU drawing, several times
    // faster at this size. SDL_RENDER_DRIVER=software or another SDL
    // renderer name chooses by hand.
    glName->clear();
    sdlKit.drawingTimes.clear();
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && *forced)
        return SDL_strcasecmp(forced, "software") == 0;
    *glName = SdlGpuRendererName();
    SdlDrawingTimes times{};
    // Timing is needless where the name already tells software.
    if (SdlCpuDrawsBetter(*glName, nullptr) || !SdlTimeDrawingWays(&times.gpuMs, &times.cpuMs))
        return SdlCpuDrawsBetter(*glName, nullptr);
    char figures[96];
    std::snprintf(figures, sizeof figures, "a frame took %.1f ms on the GPU, %.1f ms on the CPU", times.gpuMs,
                  times.cpuMs);
    sdlKit.drawingTimes = figures;
    return SdlCpuDrawsBetter(*glName, &times);
}
