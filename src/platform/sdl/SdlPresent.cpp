// The back buffer and how a finished frame reaches the window: through
// SDL's renderer with a GPU, or copied (and scaled where the window's size
// differs) into the window's own surface on the CPU.
#include <SDL.h>

#include <cstdio>

#include "platform/sdl/SdlKitState.h"

// The logical back buffer, made anew for the size the game asked for.
bool SdlMakeBackBuffer()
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

// The window is about to get a new surface: draw in our own from here.
void SdlLeaveWindowSurface()
{
    if (!sdlKit.drawingInWindow)
        return;
    SDL_BlitSurface(sdlKit.backSurface, nullptr, sdlKit.ownBack, nullptr);
    sdlKit.backSurface = sdlKit.ownBack;
    sdlKit.drawingInWindow = false;
}

namespace {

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

void PresentCpu()
{
    SdlCpuFinishClear();
    if (SdlShowCpuFrame())
        return;
    // SDL refuses to show a surface it is about to replace (the window was
    // resized); its pixels live until the next SDL_GetWindowSurface.
    if (sdlKit.drawingInWindow && SDL_UpdateWindowSurface(sdlKit.window) != 0)
        SdlLeaveWindowSurface();
    if (!sdlKit.drawingInWindow) {
        SDL_Surface* shown = SDL_GetWindowSurface(sdlKit.window);
        if (!shown)
            return;
        SDL_Surface* back = sdlKit.backSurface;
        SDL_Rect box = SdlLetterbox(shown->w, shown->h);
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

}  // namespace

void SdlPresent()
{
    if (sdlKit.cpu) {
        PresentCpu();
        return;
    }
    SDL_Renderer* renderer = sdlKit.renderer;
    SDL_SetRenderTarget(renderer, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Rect box = SdlLetterbox(width, height);
    if (box.w != width || box.h != height) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, sdlKit.back, nullptr, &box);
    SDL_RenderPresent(renderer);
    SDL_SetRenderTarget(renderer, sdlKit.back);
}
