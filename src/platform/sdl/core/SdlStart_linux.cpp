// The kit's start on Linux: how the game ends when its display goes away or
// it is asked to stop and cannot. Both are Unix matters: on Windows there
// is no X server and no one sends SIGTERM (SdlStart_windows.cpp).
#include <SDL.h>

#include "platform/sdl/core/SdlKitState.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

struct _XDisplay;

namespace {

// --- the display going away ---

// Xlib's own handler for a broken connection calls exit(), and the exit
// handlers would then close SDL's window through the dead connection, where
// Xlib waits for an answer forever. Ours says so and leaves at once.
using XIoErrorHandler = int (*)(_XDisplay*);
using XSetIoErrorHandler = XIoErrorHandler (*)(XIoErrorHandler);
using XDisplayName = char* (*)(_XDisplay*);
XDisplayName displayName = nullptr;

int DisplayLost(_XDisplay* display)
{
    const char* name = displayName ? displayName(display) : nullptr;
    if (name && *name)
        std::fprintf(stderr, "lanewarden: the display %s was lost; the game ends\n", name);
    else
        std::fprintf(stderr, "lanewarden: the display was lost; the game ends\n");
    std::fflush(stderr);
    _exit(1);
}

// Through the Xlib that SDL has loaded for its X11 driver, whichever way
// SDL was built to reach it; on Wayland there is nothing to do.
void WatchTheDisplay()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0)
        return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return;
    auto setHandler = reinterpret_cast<XSetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    displayName = reinterpret_cast<XDisplayName>(dlsym(xlib, "XDisplayString"));
    if (setHandler)
        setHandler(DisplayLost);
    // The handle stays open: the handler lives as long as the process.
}

// --- being asked to stop ---

// SDL turns SIGINT and SIGTERM into a quit event that the game reads at its
// next frame. A game held up where no frame comes (a display that no longer
// answers, a device that blocks) would never read it: past this grace it
// ends anyway, by the signal it was sent.
constexpr unsigned StopGraceSeconds = 2;
constexpr int StopSignals[] = {SIGINT, SIGTERM};
struct sigaction sdlStopActions[2];
volatile sig_atomic_t stopSignal = 0;
// Made before any signal comes: a handler may only write it.
char lateLine[96];
size_t lateLineLength = 0;

int StopIndex(int sig)
{
    return sig == SIGINT ? 0 : 1;
}

void OnStopLate(int)
{
    (void)!write(STDERR_FILENO, lateLine, lateLineLength);
    const int sig = stopSignal;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void OnStop(int sig, siginfo_t* info, void* context);

void InstallOnStop(int sig)
{
    struct sigaction action = {};
    action.sa_sigaction = OnStop;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void OnStop(int sig, siginfo_t* info, void* context)
{
    const struct sigaction& sdl = sdlStopActions[StopIndex(sig)];
    if (sdl.sa_flags & SA_SIGINFO)
        sdl.sa_sigaction(sig, info, context);
    else
        sdl.sa_handler(sig);
    // SDL's handler puts itself back in its place.
    InstallOnStop(sig);
    if (stopSignal == 0) {
        stopSignal = sig;
        alarm(StopGraceSeconds);
    }
}

// Only where SDL has its handler: a signal left at its default or ignored
// (by the player's shell, or by SDL_NO_SIGNAL_HANDLERS) stays so.
void WatchStopSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const int length = std::snprintf(
        lateLine, sizeof lateLine, "lanewarden: still running %u s after being asked to stop; it ends now\n",
        StopGraceSeconds);
    lateLineLength = length > 0 ? std::min(static_cast<size_t>(length), sizeof lateLine - 1) : 0;
    struct sigaction late = {};
    late.sa_handler = OnStopLate;
    sigemptyset(&late.sa_mask);
    sigaction(SIGALRM, &late, nullptr);
    for (int sig : StopSignals) {
        struct sigaction& sdl = sdlStopActions[StopIndex(sig)];
        sigaction(sig, nullptr, &sdl);
        if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN)
            InstallOnStop(sig);
    }
}

}  // namespace

// After SDL starts: a lost display or a stop that hangs ends the game.
void SdlPlatformStart()
{
    WatchTheDisplay();
    // A write to a display that has gone then fails, and Xlib calls the
    // handler above, instead of SIGPIPE ending the game without a word.
    struct sigaction brokenPipe = {};
    sigaction(SIGPIPE, nullptr, &brokenPipe);
    if (brokenPipe.sa_handler == SIG_DFL) {
        brokenPipe.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &brokenPipe, nullptr);
    }
    WatchStopSignals();
}
