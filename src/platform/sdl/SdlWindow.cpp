// The SDL kit's window and frame: start and end, the renderer, the logical
// back buffer shown letterboxed in a resizable window, fullscreen, focus and
// the 60 frames per second pacing.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <thread>

#include "platform/Kit.h"
#include "platform/sdl/SdlKit.h"
#include "platform/sdl/SdlKitState.h"

SdlKitState sdlKit;

namespace {

constexpr const char* WindowTitle = "LANEWARDEN";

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

// The largest size of the logical aspect that fits the desktop's usable
// area, and never more than the logical size itself.
void FitWindowSize(int* width, int* height)
{
    *width = sdlKit.logicalWidth;
    *height = sdlKit.logicalHeight;
    SDL_Rect usable;
    int display = sdlKit.window ? SDL_GetWindowDisplayIndex(sdlKit.window) : 0;
    if (SDL_GetDisplayUsableBounds(std::max(display, 0), &usable) != 0)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (sdlKit.window && SDL_GetWindowBordersSize(sdlKit.window, &top, &left, &bottom, &right) == 0) {
        usable.w -= left + right;
        usable.h -= top + bottom;
    }
    if (usable.w <= 0 || usable.h <= 0 || (*width <= usable.w && *height <= usable.h))
        return;
    const long long lw = sdlKit.logicalWidth, lh = sdlKit.logicalHeight;
    if (usable.w * lh <= usable.h * lw) {
        *width = usable.w;
        *height = static_cast<int>(usable.w * lh / lw);
    } else {
        *height = usable.h;
        *width = static_cast<int>(usable.h * lw / lh);
    }
}

bool IsFullscreen()
{
    return sdlKit.window && (SDL_GetWindowFlags(sdlKit.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The window keeps the logical size where the desktop holds it.
void SizeWindow()
{
    if (!sdlKit.window || IsFullscreen())
        return;
    int width, height;
    FitWindowSize(&width, &height);
    SDL_SetWindowSize(sdlKit.window, width, height);
    SDL_SetWindowPosition(sdlKit.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool MakeBackBuffer()
{
    if (sdlKit.cpu) {
        SDL_FreeSurface(sdlKit.ownBack);
        sdlKit.ownBack = SDL_CreateRGBSurfaceWithFormat(0, sdlKit.logicalWidth, sdlKit.logicalHeight, 32,
                                                        SDL_PIXELFORMAT_RGB888);
        sdlKit.backSurface = sdlKit.ownBack;
        sdlKit.drawingInWindow = false;
        if (!sdlKit.ownBack) {
            std::fprintf(stderr, "lanewarden: no back buffer: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetSurfaceBlendMode(sdlKit.ownBack, SDL_BLENDMODE_NONE);
        SDL_FillRect(sdlKit.ownBack, nullptr, 0);
        sdlKit.clearPending.clear();
        sdlKit.clearPending.reserve(32);
        sdlKit.clearPendingNext.reserve(32);
        return true;
    }
    if (sdlKit.back)
        SDL_DestroyTexture(sdlKit.back);
    sdlKit.back = SDL_CreateTexture(sdlKit.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    sdlKit.logicalWidth, sdlKit.logicalHeight);
    if (!sdlKit.back) {
        std::fprintf(stderr, "lanewarden: no back buffer: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(sdlKit.back, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(sdlKit.back, SDL_ScaleModeLinear);
    SDL_SetRenderTarget(sdlKit.renderer, sdlKit.back);
    SDL_SetRenderDrawColor(sdlKit.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdlKit.renderer);
    return true;
}

// Vsync paces only when the display runs at the game's rate; any other
// display, and the software renderer, is paced by deadlines.
void ChooseVsync()
{
    bool want = false;
    if (sdlKit.pacing && !sdlKit.cpu) {
        SDL_DisplayMode mode;
        int display = SDL_GetWindowDisplayIndex(sdlKit.window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
            want = std::abs(mode.refresh_rate - sdlKit.frameRate) <= 1;
    }
    if (!sdlKit.cpu)
        sdlKit.vsync = SDL_RenderSetVSync(sdlKit.renderer, want ? 1 : 0) == 0 && want;
    sdlKit.fastVsyncFrames = 0;
    sdlKit.scheduled = false;
}

bool OpenWindowAndRenderer()
{
    // A real GPU where there is one. Where the only OpenGL runs on the CPU
    // (llvmpipe and the like), the kit's own CPU drawing, several times
    // faster at this size. SDL_RENDER_DRIVER=software or another SDL
    // renderer name chooses by hand.
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    std::string glName;
    bool software;
    if (forced && *forced) {
        software = SDL_strcasecmp(forced, "software") == 0;
    } else {
        glName = OpenGLRendererString();
        software = glName.empty() || IsSoftwareRasteriser(glName);
    }

    int width, height;
    FitWindowSize(&width, &height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (!sdlKit.windowed)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdlKit.window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, flags);
    if (!sdlKit.window) {
        std::fprintf(stderr, "lanewarden: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(sdlKit.window, 320, 180);

    if (!software) {
        sdlKit.renderer = SDL_CreateRenderer(sdlKit.window, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        software = sdlKit.renderer == nullptr;
    }
    if (software) {
        // Frames go straight into the X11 window's shared memory, not
        // through an extra OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(sdlKit.window)) {
            std::fprintf(stderr, "lanewarden: cannot draw in the window: %s\n", SDL_GetError());
            return false;
        }
        sdlKit.cpu = true;
        sdlKit.rendererName = "software";
        return MakeBackBuffer();
    }
    sdlKit.cpu = false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdlKit.renderer, &info);
    sdlKit.rendererName = info.name;
    if (!glName.empty() && sdlKit.rendererName.rfind("opengl", 0) == 0)
        sdlKit.rendererName += " (" + glName + ")";
    return MakeBackBuffer();
}

void CloseWindowAndRenderer()
{
    SdlFreePictures();
    if (sdlKit.back)
        SDL_DestroyTexture(sdlKit.back);
    if (sdlKit.renderer)
        SDL_DestroyRenderer(sdlKit.renderer);
    SDL_FreeSurface(sdlKit.ownBack);
    if (sdlKit.window)
        SDL_DestroyWindow(sdlKit.window);
    sdlKit.back = nullptr;
    sdlKit.renderer = nullptr;
    sdlKit.backSurface = nullptr;
    sdlKit.ownBack = nullptr;
    sdlKit.drawingInWindow = false;
    sdlKit.window = nullptr;
    sdlKit.cpu = false;
    sdlKit.rendererName.clear();
}

// The back buffer scaled into the window, letterboxed, never stretched.
SDL_Rect Letterbox(int width, int height)
{
    const long long lw = sdlKit.logicalWidth, lh = sdlKit.logicalHeight;
    SDL_Rect box{0, 0, width, height};
    if (width * lh > height * lw)
        box.w = static_cast<int>((height * lw + lh / 2) / lh);
    else
        box.h = static_cast<int>((width * lh + lw / 2) / lw);
    box.x = (width - box.w) / 2;
    box.y = (height - box.h) / 2;
    return box;
}

// The window's surface becomes the back buffer while it has the logical
// size, so showing a frame copies nothing.
void ChooseCpuBackBuffer()
{
    SDL_Surface* shown = SDL_GetWindowSurface(sdlKit.window);
    const bool direct = shown && shown->w == sdlKit.logicalWidth && shown->h == sdlKit.logicalHeight &&
                        shown->format->format == SDL_PIXELFORMAT_RGB888;
    SDL_Surface* target = direct ? shown : sdlKit.ownBack;
    if (target != sdlKit.backSurface)
        SDL_BlitSurface(sdlKit.backSurface, nullptr, target, nullptr);  // keep what was drawn
    sdlKit.backSurface = target;
    sdlKit.drawingInWindow = direct;
}

// The window is about to get a new surface: draw in our own from here.
void LeaveWindowSurface()
{
    if (!sdlKit.drawingInWindow)
        return;
    SDL_BlitSurface(sdlKit.backSurface, nullptr, sdlKit.ownBack, nullptr);
    sdlKit.backSurface = sdlKit.ownBack;
    sdlKit.drawingInWindow = false;
}

void PresentCpu()
{
    SdlCpuFinishClear();
    // SDL refuses to show a surface it is about to replace (the window was
    // resized); its pixels live until the next SDL_GetWindowSurface.
    if (sdlKit.drawingInWindow && SDL_UpdateWindowSurface(sdlKit.window) != 0)
        LeaveWindowSurface();
    if (!sdlKit.drawingInWindow) {
        SDL_Surface* shown = SDL_GetWindowSurface(sdlKit.window);
        if (!shown)
            return;
        SDL_Surface* back = sdlKit.backSurface;
        SDL_Rect box = Letterbox(shown->w, shown->h);
        if (box.w == back->w && box.h == back->h) {
            SDL_BlitSurface(back, nullptr, shown, &box);
        } else {
            SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
            // Smooth when shrinking. Enlarging smoothly costs 6.6 ms a frame
            // at 2560 x 1440 against 1.9 ms for the nearest pixel, too much
            // on a machine that draws on its CPU.
            const bool smooth = box.w <= back->w && shown->format->format == back->format->format;
            if (smooth)
                SDL_SoftStretchLinear(back, nullptr, shown, &box);
            else
                SDL_BlitScaled(back, nullptr, shown, &box);
        }
        SDL_UpdateWindowSurface(sdlKit.window);
    }
    ChooseCpuBackBuffer();
}

void Present()
{
    if (sdlKit.cpu) {
        PresentCpu();
        return;
    }
    SDL_Renderer* renderer = sdlKit.renderer;
    SDL_SetRenderTarget(renderer, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Rect box = Letterbox(width, height);
    if (box.w != width || box.h != height) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, sdlKit.back, nullptr, &box);
    SDL_RenderPresent(renderer);
    SDL_SetRenderTarget(renderer, sdlKit.back);
}

SdlKitState::Clock::duration FrameTime(long long frames)
{
    return std::chrono::nanoseconds(frames * 1'000'000'000LL / sdlKit.frameRate);
}

// Frames a flip may fall behind its deadline and still catch up: enough to
// ride out the scheduler's hiccups on a busy machine.
constexpr int CatchUpFrames = 4;

// Waits for the next 1/60 s deadline. Deadlines are whole frames from one
// epoch, so rounding never adds up. A few frames late, the next flips skip
// their waits until the schedule is met again; after a longer stall (a
// dragged window, a suspended machine) the schedule starts afresh instead
// of racing through the missed frames.
void WaitForDeadline()
{
    const auto now = SdlKitState::Clock::now();
    if (!sdlKit.scheduled || now > sdlKit.epoch + FrameTime(sdlKit.deadlineFrames + 1 + CatchUpFrames)) {
        sdlKit.scheduled = true;
        sdlKit.epoch = now;
        sdlKit.deadlineFrames = 0;
        return;
    }
    sdlKit.deadlineFrames++;
    std::this_thread::sleep_until(sdlKit.epoch + FrameTime(sdlKit.deadlineFrames));
}

// A display that claims 60 Hz but whose presents return at once (a
// compositor that drops vsync, a hidden window) falls back to deadlines.
void CheckVsync()
{
    const auto now = SdlKitState::Clock::now();
    const auto interval = now - sdlKit.lastPresent;
    sdlKit.lastPresent = now;
    if (interval < FrameTime(1) * 6 / 10)
        sdlKit.fastVsyncFrames++;
    else
        sdlKit.fastVsyncFrames = 0;
    if (sdlKit.fastVsyncFrames >= 20) {
        SDL_RenderSetVSync(sdlKit.renderer, 0);
        sdlKit.vsync = false;
        sdlKit.scheduled = false;
    }
}

bool Paused()
{
    return sdlKit.hadFocus && (!sdlKit.focused || sdlKit.minimized);
}

// Once the player has switched away, the game waits here, still handling
// the window's messages, until the window has focus again or is closed.
void WaitWhilePaused()
{
    if (!Paused())
        return;
    while (Paused() && !sdlKit.quit && !sdlKit.ended) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 250))
            SdlHandleEvent(event);
    }
    sdlKit.scheduled = false;
}

}  // namespace

void SdlToggleFullscreen()
{
    if (!sdlKit.window)
        return;
    if (!IsFullscreen()) {
        SDL_GetWindowSize(sdlKit.window, &sdlKit.windowedWidth, &sdlKit.windowedHeight);
        SDL_SetWindowFullscreen(sdlKit.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(sdlKit.window, 0);
    // Back at the size it had: without a window manager to restore it, the
    // window and SDL's idea of its size would part ways.
    if (sdlKit.windowedWidth > 0 && sdlKit.windowedHeight > 0)
        SDL_SetWindowSize(sdlKit.window, sdlKit.windowedWidth, sdlKit.windowedHeight);
    else
        SizeWindow();
}

void SdlHandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        sdlKit.quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            sdlKit.quit = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            sdlKit.hadFocus = true;
            sdlKit.focused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            sdlKit.focused = false;
            SdlResetKeys();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            sdlKit.minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            sdlKit.minimized = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL replaces the window's surface at its next use.
            if (sdlKit.cpu)
                LeaveWindowSurface();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            if (sdlKit.renderer)
                ChooseVsync();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
        SdlHandleInputEvent(event);
        break;
    default:
        break;
    }
}

void SdlPumpEvents()
{
    // A resize handled while draws are still queued would send them to the
    // window instead of the back buffer.
    if (sdlKit.renderer)
        SDL_RenderFlush(sdlKit.renderer);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        SdlHandleEvent(event);
}

// --- the kit operations ---

void SetWindowed(bool windowed)
{
    sdlKit.windowed = windowed;
    if (sdlKit.window && windowed == IsFullscreen())
        SdlToggleFullscreen();
}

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

// The game ends by returning from its entry point when the window is
// closed, without EndKit; the kit still gives back its window, pictures and
// SDL itself at exit, so leak checkers see a clean end.
static void EndKitAtExit()
{
    if (sdlKit.started)
        EndKit();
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
    const bool driverChosen = ChooseDisplayDrivers();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (driverChosen)
            std::fprintf(stderr, "lanewarden: cannot start SDL: %s\n", SDL_GetError());
        else
            std::fprintf(stderr, "lanewarden: cannot open a window: no display found (%s)\n",
                         DisplayHint().c_str());
        SDL_Quit();
        return -1;
    }
    // A machine without controller support still plays by keyboard.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        std::fprintf(stderr, "lanewarden: PNG support missing: %s\n", IMG_GetError());

    sdlKit.ended = false;
    sdlKit.quit = false;
    sdlKit.reportFirstFrame = SDL_getenv("LANEWARDEN_REPORT_FIRST_FRAME") != nullptr;
    sdlKit.hadFocus = sdlKit.focused = sdlKit.minimized = false;
    SdlResetKeys();
    if (!OpenWindowAndRenderer()) {
        CloseWindowAndRenderer();
        IMG_Quit();
        SDL_Quit();
        return -1;
    }
    sdlKit.started = true;
    // The game reads keys, never text: no input method gets to hold them.
    SDL_StopTextInput();
    ChooseVsync();
    SDL_ShowWindow(sdlKit.window);
    // A window manager adds its borders once the window is shown; keep the
    // whole window inside the desktop.
    SizeWindow();
    SdlMakePicturesReady();
    ClearScreen();
    Present();
    return 0;
}

void SetDrawTargetBack()
{
    if (sdlKit.started && !sdlKit.cpu)
        SDL_SetRenderTarget(sdlKit.renderer, sdlKit.back);
}

int SetScreenMode(int width, int height, int, int refreshRate)
{
    if (width <= 0 || height <= 0)
        return -1;
    sdlKit.frameRate = refreshRate > 0 ? refreshRate : 60;
    bool resized = width != sdlKit.logicalWidth || height != sdlKit.logicalHeight;
    sdlKit.logicalWidth = width;
    sdlKit.logicalHeight = height;
    if (!sdlKit.started)
        return 0;
    if (resized) {
        if (!MakeBackBuffer())
            return -1;
        SizeWindow();
    }
    ChooseVsync();
    return 0;
}

int PumpMessages()
{
    if (sdlKit.ended || !sdlKit.started)
        return -1;
    SdlPumpEvents();
    return sdlKit.quit ? -1 : 0;
}

void ClearScreen()
{
    if (!sdlKit.started)
        return;
    if (sdlKit.cpu) {
        SdlCpuClear();
        return;
    }
    SDL_SetRenderDrawColor(sdlKit.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdlKit.renderer);
}

int FlipScreen()
{
    if (!sdlKit.started)
        return -1;
    // Shown as soon as it is drawn; the wait comes after, so the game reads
    // its keys right at the start of each 1/60 s.
    Present();
    if (sdlKit.reportFirstFrame) {
        // Monotonic nanoseconds, comparable with the benchmark's own clock.
        const auto shownAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
            SdlKitState::Clock::now().time_since_epoch());
        std::fprintf(stderr, "lanewarden: first frame shown at %lld ns\n",
                     static_cast<long long>(shownAt.count()));
        std::fflush(stderr);
        sdlKit.reportFirstFrame = false;
    }
    if (sdlKit.pacing && sdlKit.vsync)
        CheckVsync();
    else if (sdlKit.pacing)
        WaitForDeadline();
    SdlPumpEvents();
    WaitWhilePaused();
    return 0;
}

void EndKit()
{
    if (sdlKit.started) {
        SdlCloseControllers();
        CloseWindowAndRenderer();
        IMG_Quit();
        SDL_Quit();
    }
    sdlKit.started = false;
    sdlKit.ended = true;
    SdlResetKeys();
}

// --- extras for tools and tests ---

void SdlKitSetPacing(bool on)
{
    sdlKit.pacing = on;
    if (sdlKit.started)
        ChooseVsync();
}

std::string SdlKitRendererName()
{
    return sdlKit.started ? sdlKit.rendererName : std::string();
}

bool SdlKitReadBackBuffer(std::vector<uint32_t>* pixels, int* width, int* height)
{
    if (!sdlKit.started)
        return false;
    *width = sdlKit.logicalWidth;
    *height = sdlKit.logicalHeight;
    pixels->assign(static_cast<size_t>(*width) * static_cast<size_t>(*height), 0);
    if (sdlKit.cpu) {
        SdlCpuFinishClear();
        const SDL_Surface* back = sdlKit.backSurface;
        return SDL_ConvertPixels(*width, *height, back->format->format, back->pixels, back->pitch,
                                 SDL_PIXELFORMAT_ARGB8888, pixels->data(), *width * 4) == 0;
    }
    SDL_SetRenderTarget(sdlKit.renderer, sdlKit.back);
    return SDL_RenderReadPixels(sdlKit.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                pixels->data(), *width * 4) == 0;
}
