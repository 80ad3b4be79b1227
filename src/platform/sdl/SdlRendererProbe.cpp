// Which way the kit draws: through SDL's renderer on a real GPU, or on the
// CPU itself where the only OpenGL is a software rasteriser.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/sdl/SdlKitState.h"

namespace {

// The OpenGL renderer string of this machine ("" when there is no OpenGL),
// read through a hidden window so the game's own window stays untouched.
std::string OpenGLRendererString()
{
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe)
        return "";
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int GlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (const unsigned char* text = getString ? getString(GlRenderer) : nullptr)
            name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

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
    *glName = OpenGLRendererString();
    return glName->empty() || IsSoftwareRasteriser(*glName);
}
