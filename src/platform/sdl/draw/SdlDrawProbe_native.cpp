// The drawing probe on desktops: the OpenGL renderer's name, read through
// a hidden window.
#include <SDL.h>

#include <string>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/SdlDrawBackend.h"

// The OpenGL renderer string of this machine ("" when there is no GPU
// OpenGL), read through a hidden window so the game's own window stays
// untouched.
std::string SdlGpuRendererName()
{
    if (SdlNoGpuDevice())
        return "";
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

// A desktop's OpenGL renderer tells a software rasteriser by its name.
bool SdlTimeDrawingWays(double*, double*)
{
    return false;
}

// Desktops keep the probe's choice for the whole run.
bool SdlJudgesDrawingInPlay()
{
    return false;
}

void SdlFreshCanvas() {}
