/* lanewarden-bench-floor: the least any SDL game can do before its first
 * frame is seen. It opens a 1920 x 1080 window, fills the window's own
 * surface with black and shows it, then writes when, in the game's own
 * words, on standard error; then it waits to be stopped. No renderer, and
 * SDL is told not to back the window's surface with an OpenGL texture
 * (which would load the whole OpenGL stack before the first frame): the
 * window's pixels go to the display the plainest way SDL has. The benchmark
 * runs it beside the game to get the floor the game's start-up is measured
 * against on this very machine and display. Plain C and SDL, nothing of
 * the game: the quickest way SDL has to show a 1920 x 1080 frame. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

/* Where no D-Bus session bus runs, libdbus (which SDL asks for an input
 * method) would try to start one through dbus-launch; the game spares
 * itself that, and so does the floor. */
static void NoBusLaunch(void)
{
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    char bus[4096];
    struct stat status;
    if (address && *address)
        return;
    snprintf(bus, sizeof bus, "%s/bus", runtime && *runtime ? runtime : "/nonexistent");
    if (stat(bus, &status) == 0)
        return;
    char value[4200];
    snprintf(value, sizeof value, "unix:path=%s", bus);
    setenv("DBUS_SESSION_BUS_ADDRESS", value, 1);
}

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    NoBusLaunch();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "lanewarden-bench-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1920, 1080,
                                          0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
    if (!surface || SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0)) != 0 ||
        SDL_UpdateWindowSurface(window) != 0) {
        fprintf(stderr, "lanewarden-bench-floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    /* The clock the game reports on (std::chrono::steady_clock). */
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(stderr, "lanewarden-bench-floor: first frame shown at %lld ns\n",
            (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fflush(stderr);

    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
