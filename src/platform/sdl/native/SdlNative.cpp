// The SDL kit on desktops (Linux, Windows): the OpenGL renderer probe and
// plain sleeps.
#include <SDL.h>

#include <string>
#include <thread>

#include "platform/sdl/SdlKitState.h"

// The OpenGL renderer string of this machine ("" when there is no OpenGL),
// read through a hidden window so the game's own window stays untouched.
std::string SdlGpuRendererName()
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

void SdlWaitUntil(FramePacer::TimePoint deadline)
{
    std::this_thread::sleep_until(deadline);
}

void SdlFlipDone() {}

// The window's own surface shows the frame.
bool SdlShowCpuFrame()
{
    return false;
}
