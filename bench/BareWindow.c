/* lanewarden-bench-floor: the least any SDL game can do before its first
 * frame is seen. It opens a 1920 x 1080 window with SDL's software
 * renderer, presents one cleared frame and writes when, in the game's own
 * words, on standard error; then it waits to be stopped. The benchmark runs
 * it beside the game to get the floor the game's start-up is measured
 * against on this very machine and display. Plain C and SDL, nothing of
 * the game. */
#include <SDL.h>
#include <stdio.h>
#include <time.h>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "lanewarden-bench-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1920, 1080, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!renderer) {
        fprintf(stderr, "lanewarden-bench-floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);

    /* The clock the game reports on (std::chrono::steady_clock). */
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(stderr, "lanewarden-bench-floor: first frame shown at %lld ns\n",
            (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fflush(stderr);

    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
