// The SDL kit's window and frame: start and end, opening and closing the
// window, and the kit operations of each frame. Sizing, presenting, pacing
// and the window's messages each have a file of their own.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Kit.h"
#include "platform/sdl/core/SdlDataFolder.h"
#include "platform/sdl/pictures/SdlDecoding.h"
#include "platform/sdl/draw/SdlDrawBackend.h"
#include "platform/sdl/SdlKit.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/sound/SdlSound.h"

SdlKitState sdlKit;

namespace {

// LANEWARDEN_REPORT_FIRST_FRAME set: the first flip writes its time on
// standard error, for the benchmark's start-up figure.
bool reportFirstFrame = false;

constexpr const char* WindowTitle = "LANEWARDEN";

// Where Wayland could connect at all: without a runtime folder it cannot,
// and libwayland would only complain about XDG_RUNTIME_DIR on stderr.
bool WaylandReachable()
{
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    return (display && display[0] == '/') || (runtime && *runtime);
}

// With no display SDL falls back to its invisible drivers, and the game
// would run unseen until killed. Those are used only when SDL_VIDEODRIVER
// names them; otherwise the kit offers SDL just the drivers that show a
// window. True when the player (or a test) chose the driver.
bool ChooseDisplayDrivers()
{
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen)
        return true;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev")
            continue;
        if (name == "wayland" && !WaylandReachable())
            continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    // An empty list would let SDL pick any driver again.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "none" : drivers.c_str());
    return false;
}

// What the player can check when no display was found.
std::string DisplayHint()
{
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return "the display named by DISPLAY or WAYLAND_DISPLAY does not answer";
}

bool OpenWindowAndRenderer()
{
    std::string glName;
    const char* drawing = SdlProbeDrawing(&glName);

    const SDL_Point size = SdlFirstWindowSize();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (!sdlKit.windowed)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdlKit.window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                     size.y, flags);
    if (!sdlKit.window) {
        std::fprintf(stderr, "lanewarden: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(sdlKit.window, 320, 180);

    // The way of drawing, once: the probe's, or the next in the list that
    // opens (the CPU where no GPU renderer opens after all).
    if (!SdlOpenDrawing(drawing, glName))
        return false;
    return sdlKit.draw->makeBackBuffer();
}

void CloseWindowAndRenderer()
{
    SdlFreePictures();
    if (sdlKit.draw)
        sdlKit.draw->close();
    if (sdlKit.window)
        SDL_DestroyWindow(sdlKit.window);
    sdlKit.window = nullptr;
    sdlKit.draw = nullptr;
    sdlDraw.rendererName.clear();
}

// The game ends by returning from its entry point when the window is
// closed, without EndKit; the kit still gives back its window, pictures and
// SDL itself at exit, so leak checkers see a clean end.
void EndKitAtExit()
{
    if (sdlKit.started)
        EndKit();
}

}  // namespace

// --- the kit operations ---

void SetWindowed(bool windowed)
{
    sdlKit.windowed = windowed;
    if (sdlKit.window && windowed == SdlIsFullscreen())
        SdlToggleFullscreen();
}

int InitKit()
{
    if (sdlKit.started)
        return 0;
    static bool exitHookSet = false;
    if (!exitHookSet) {
        std::atexit(EndKitAtExit);
        exitHookSet = true;
    }
    // The game keeps no files. Mesa would otherwise write its shader cache
    // into the player's home whenever an OpenGL context is made, the
    // renderer probe's included; SDL's few shaders compile in no time.
    SDL_setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    SDL_setenv("MESA_GLSL_CACHE_DISABLE", "true", 0);
    SdlNoBusLaunch();
    const bool driverChosen = ChooseDisplayDrivers();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string missing = driverChosen ? "" : SdlMissingDisplayLibrary();
        if (driverChosen)
            std::fprintf(stderr, "lanewarden: cannot start SDL: %s\n", SDL_GetError());
        else if (!missing.empty())
            std::fprintf(stderr, "lanewarden: cannot open a window: %s\n", missing.c_str());
        else
            std::fprintf(stderr, "lanewarden: cannot open a window: no display found (%s)\n",
                         DisplayHint().c_str());
        SDL_Quit();
        return -1;
    }
    SdlPlatformStart();
    SdlStartPngDecoder();

    sdlKit.ended = false;
    sdlKit.quit = false;
    reportFirstFrame = SDL_getenv("LANEWARDEN_REPORT_FIRST_FRAME") != nullptr;
    sdlKit.focus = FocusState{};
    SdlPauseStart();
    SdlInputStart();
    if (!OpenWindowAndRenderer()) {
        CloseWindowAndRenderer();
        SdlEndPngDecoder();
        SDL_Quit();
        return -1;
    }
    sdlKit.started = true;
    SdlWatchScreen();
    // The game reads keys, never text: no input method gets to hold them.
    SDL_StopTextInput();
    SdlChooseVsync();
    SdlSetWindowIcon();
    SDL_ShowWindow(sdlKit.window);
    // A window manager adds its borders once the window is shown; keep the
    // whole window inside the desktop.
    SdlSizeWindow();
    SdlMakePicturesReady();
    ClearScreen();
    sdlKit.draw->present();
    return 0;
}

void SetDrawTargetBack()
{
    if (sdlKit.started)
        sdlKit.draw->targetBack();
}

int SetScreenMode(int width, int height, int, int refreshRate)
{
    if (width <= 0 || height <= 0)
        return -1;
    SdlSetFrameRate(refreshRate > 0 ? refreshRate : 60);
    bool resized = width != sdlKit.logicalWidth || height != sdlKit.logicalHeight;
    sdlKit.logicalWidth = width;
    sdlKit.logicalHeight = height;
    if (!sdlKit.started)
        return 0;
    if (resized) {
        SdlDrawHeld();
        if (!sdlKit.draw->makeBackBuffer())
            return -1;
        SdlSizeWindow();
    }
    SdlChooseVsync();
    return 0;
}

int PumpMessages()
{
    if (sdlKit.ended || !sdlKit.started)
        return -1;
    SdlMuteHeldOnce(false);
    SdlPumpEvents();
    return sdlKit.quit ? -1 : 0;
}

void ClearScreen()
{
    if (!sdlKit.started)
        return;
    // What was held back would be cleared away at once.
    SdlDropHeld();
    sdlKit.draw->clear();
}

int FlipScreen()
{
    if (!sdlKit.started)
        return -1;
    SdlInputFrameShown();
    // Shown as soon as it is drawn; the wait comes after, so the game reads
    // its keys right at the start of each 1/60 s.
    SdlDrawHeld();
    sdlKit.draw->present();
    SdlDrawingFrameShown(SdlPlayerPause().allowed);
    if (reportFirstFrame) {
        // Monotonic nanoseconds, comparable with the benchmark's own clock.
        const auto shownAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
            FramePacer::Clock::now().time_since_epoch());
        std::fprintf(stderr, "lanewarden: first frame shown at %lld ns\n",
                     static_cast<long long>(shownAt.count()));
        std::fflush(stderr);
        reportFirstFrame = false;
    }
    // Sound and controllers start once the first frame is up, so they
    // never delay it.
    SdlSoundFrame();
    SdlStartControllers();
    SdlPicturesFrame();
    SdlDecodeFrame();
    SdlWaitForNextFrame();
    SdlPumpEvents();
    const bool pausing = SdlPaused();
    SdlWaitWhilePaused();
    SdlDrawingFrameBegins(pausing);
    return 0;
}

void EndKit()
{
    if (sdlKit.started) {
        SdlSoundEnd();
        SdlCloseControllers();
        CloseWindowAndRenderer();
        SdlEndPngDecoder();
        SDL_Quit();
    }
    sdlKit.started = false;
    sdlKit.ended = true;
    SdlResetKeys();
    SdlForgetDataRoots();
}

// --- extras for tools and tests ---

SDL_Window* SdlKitWindow()
{
    return sdlKit.window;
}

void SdlKitForgetFocus()
{
    sdlKit.focus = FocusState{};
}

std::string SdlKitRendererName()
{
    return sdlKit.started ? sdlDraw.rendererName : std::string();
}

bool SdlKitReadBackBuffer(std::vector<uint32_t>* pixels, int* width, int* height)
{
    if (!sdlKit.started)
        return false;
    *width = sdlKit.logicalWidth;
    *height = sdlKit.logicalHeight;
    pixels->assign(static_cast<size_t>(*width) * static_cast<size_t>(*height), 0);
    SdlDrawHeld();
    return sdlKit.draw->readBack(pixels->data());
}
