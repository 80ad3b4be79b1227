// The SDL kit on desktops (Linux, Windows): the OpenGL renderer probe,
// decoding threads, and waits by vsync or plain sleeps.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/picture/PictureFile.h"
#include "platform/sdl/SdlDataFolder.h"
#include "platform/sdl/SdlDecoding.h"
#include "platform/sdl/SdlDrawBackend.h"
#include "platform/sdl/SdlKitState.h"

namespace {

// On Linux every GPU driver reaches its device through a node in /dev: the
// kernel's DRM nodes (Mesa, and NVIDIA's too since 2019), NVIDIA's own
// older ones, or WSL's bridge to the Windows GPU. Without any of them
// OpenGL can only be a software rasteriser, and asking it by making a
// context costs a tenth of a second at every start (loading LLVM).
bool LinuxWithoutGpu()
{
    if (SDL_strcmp(SDL_GetPlatform(), "Linux") != 0)
        return false;
    for (const char* node : {"/dev/dri", "/dev/nvidia0", "/dev/dxg"}) {
        std::error_code error;
        if (std::filesystem::exists(node, error) || error)
            return false;
    }
    return true;
}

}  // namespace

// The OpenGL renderer string of this machine ("" when there is no GPU
// OpenGL), read through a hidden window so the game's own window stays
// untouched.
std::string SdlGpuRendererName()
{
    if (LinuxWithoutGpu())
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

// One core is left to the game's frames; the title's pictures are decoded
// by the main thread beside the worker. The core count is asked once (on
// Linux it is read from a file in /sys), at start-up.
int SdlDecodeThreads()
{
    static const int threads = [] {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        return cores > 2 ? cores - 1 : 1;
    }();
    return threads;
}

// SDL's keycode follows the layout (unshifted), on X11 and Windows alike.
SDL_Keycode SdlKeyLetter(const SDL_KeyboardEvent& key)
{
    return key.keysym.sym;
}

// Every file is there from the start.
SdlFileState SdlLaterFile(const std::string&, int*, int*)
{
    return SdlFileState::Here;
}

unsigned SdlLaterFilesChanged()
{
    return 0;
}

void SdlWaitForLaterFiles(const std::vector<std::string>&) {}

// A desktop's OpenGL renderer tells a software rasteriser by its name.
bool SdlTimeDrawingWays(double*, double*)
{
    return false;
}

void SdlWaitForNextFrame()
{
    if (!sdlKit.pacing)
        return;
    const auto now = FramePacer::Clock::now();
    if (sdlKit.vsync) {
        if (sdlKit.pacer.vsyncHolds(now))
            return;
        sdlKit.draw->setVsync(false);
        sdlKit.vsync = false;
    }
    std::this_thread::sleep_until(sdlKit.pacer.nextDeadline(now));
}

bool SdlWaitEvent(SDL_Event* event, int ms)
{
    return SDL_WaitEventTimeout(event, ms) != 0;
}

// The window's own surface shows the frame.
bool SdlShowCpuFrame()
{
    return false;
}

// The game's icon for its window (_NET_WM_ICON on X11), so a task bar
// shows it where no installed desktop entry names one (the portable
// folder). 64 pixels square: a few kilobytes, decoded in well under a
// millisecond. On Windows SDL gives its windows the executable's own icon,
// drawn at every size Windows shows. The icon is no part of play: a
// folder without it just keeps the system's.
void SdlSetWindowIcon()
{
    if (SDL_strcmp(SDL_GetPlatform(), "Windows") == 0)
        return;
    const PictureFile file = ReadPictureFile(SdlDataRoot(SdlData::Pictures) + "img/Icon.png");
    if (!file.error.empty())
        return;
    std::string error;
    if (SDL_Surface* icon = SdlDecodePng(file.bytes, &error)) {
        SDL_SetWindowIcon(sdlKit.window, icon);
        SDL_FreeSurface(icon);
    }
}

// SDL built to open the display's libraries when it starts (the portable
// folder's) finds its X11 or Wayland driver merely "not available" where
// one of them is missing, as if no display answered. These are the ones
// each driver cannot do without, by the names SDL opens them.
std::string SdlMissingDisplayLibrary()
{
    if (SDL_strcmp(SDL_GetPlatform(), "Linux") != 0)
        return "";
    const struct {
        const char* variable;
        const char* display;
        std::vector<const char*> libraries;
    } displays[] = {
        {"DISPLAY", "X11", {"libX11.so.6", "libXext.so.6"}},
        {"WAYLAND_DISPLAY",
         "Wayland",
         {"libwayland-client.so.0", "libwayland-egl.so.1", "libwayland-cursor.so.0", "libxkbcommon.so.0"}},
    };
    for (const auto& display : displays) {
        const char* named = SDL_getenv(display.variable);
        if (!named || !*named)
            continue;
        for (const char* library : display.libraries) {
            void* loaded = SDL_LoadObject(library);
            if (!loaded)
                return std::string(display.display) + " windows need " + library + ", which is not installed";
            SDL_UnloadObject(loaded);
        }
    }
    return "";
}
