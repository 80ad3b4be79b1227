// Which way the kit draws: through SDL's renderer on a real GPU, or on the
// CPU itself where the only OpenGL is a software rasteriser.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/SdlDrawBackend.h"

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

SdlDrawState sdlDraw;

// The ways of drawing, each a folder of draw/ with its table, by name and
// best first: one that cannot open here falls back to those after it.
extern const SdlDrawBackend sdlGpuBackend;
extern const SdlDrawBackend sdlCpuBackend;

namespace {

const SdlDrawBackend* const DrawBackends[] = {&sdlGpuBackend, &sdlCpuBackend};

}  // namespace

bool SdlOpenDrawing(const std::string& first, const std::string& gpuName)
{
    bool reached = false;
    for (const SdlDrawBackend* backend : DrawBackends) {
        reached = reached || first == backend->name;
        if (reached && backend->open(gpuName)) {
            sdlKit.draw = backend;
            return true;
        }
    }
    return false;
}

const char* SdlProbeDrawing(std::string* glName)
{
    // A real GPU where there is one. Where the only OpenGL runs on the CPU
    // (llvmpipe and the like), the kit's own CPU drawing, several times
    // faster at this size. SDL_RENDER_DRIVER=software or another SDL
    // renderer name chooses by hand.
    glName->clear();
    sdlDraw.drawingTimes.clear();
    // LANEWARDEN_DRAW names a way of the list itself: how each way's own
    // tests run it, whatever this machine would choose.
    if (const char* named = SDL_getenv("LANEWARDEN_DRAW"); named && *named) {
        for (const SdlDrawBackend* way : DrawBackends)
            if (SDL_strcasecmp(named, way->name) == 0)
                return way->name;
        std::fprintf(stderr, "lanewarden: LANEWARDEN_DRAW=%s is no way of drawing here; choosing as usual\n",
                     named);
    }
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced && *forced)
        return SDL_strcasecmp(forced, "software") == 0 ? sdlCpuBackend.name : sdlGpuBackend.name;
    *glName = SdlGpuRendererName();
    SdlDrawingTimes times{};
    // Timing is needless where the name already tells software.
    if (SdlCpuDrawsBetter(*glName, nullptr) || !SdlTimeDrawingWays(&times.gpuMs, &times.cpuMs))
        return SdlCpuDrawsBetter(*glName, nullptr) ? sdlCpuBackend.name : sdlGpuBackend.name;
    char figures[96];
    std::snprintf(figures, sizeof figures, "a frame took %.1f ms on the GPU, %.1f ms on the CPU", times.gpuMs,
                  times.cpuMs);
    sdlDraw.drawingTimes = figures;
    return SdlCpuDrawsBetter(*glName, &times) ? sdlCpuBackend.name : sdlGpuBackend.name;
}
