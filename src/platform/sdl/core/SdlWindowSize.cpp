// The window's size and place: the logical picture fitted to the desktop,
// letterboxed in whatever size the window has, and fullscreen.
#include <SDL.h>

#include <algorithm>

#include "platform/sdl/core/SdlKitState.h"

namespace {

// The window's place and size before fullscreen, for going back.
SDL_Rect windowed{0, 0, 0, 0};
bool filledByHand = false;  // fullscreen made by the kit, not a window manager

// The desktop's usable area less the window manager's frame, for the
// window's own pixels; false when SDL cannot tell.
bool UsableArea(SDL_Rect* usable)
{
    // The window manager tells the frame it adds in a property change that
    // may still wait in the queue, just after the window is shown.
    if (sdlKit.window)
        SDL_PumpEvents();
    const int display = std::max(sdlKit.window ? SDL_GetWindowDisplayIndex(sdlKit.window) : 0, 0);
    if (SDL_GetDisplayUsableBounds(display, usable) != 0)
        return false;
    // Where nothing of the display is set aside (no window manager says
    // so), the display as it is now: SDL's figures may be those of a
    // screen since resized.
    SDL_Rect bounds, now;
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && SDL_RectEquals(usable, &bounds) &&
        SdlDisplayBounds(&now))
        *usable = now;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (sdlKit.window && SDL_GetWindowBordersSize(sdlKit.window, &top, &left, &bottom, &right) == 0) {
        usable->x += left;
        usable->y += top;
        usable->w -= left + right;
        usable->h -= top + bottom;
    }
    return usable->w > 0 && usable->h > 0;
}

// The largest size of the logical aspect that fits the desktop's usable
// area with the window's frame, and never more than the logical size.
void FitWindowSize(int* width, int* height)
{
    *width = sdlKit.logicalWidth;
    *height = sdlKit.logicalHeight;
    SDL_Rect usable;
    if (!UsableArea(&usable) || (*width <= usable.w && *height <= usable.h))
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

}  // namespace

SDL_Point SdlFirstWindowSize()
{
    SDL_Point size;
    FitWindowSize(&size.x, &size.y);
    return size;
}

bool SdlFilledByHand()
{
    return filledByHand;
}

bool SdlIsFullscreen()
{
    return sdlKit.window && (SDL_GetWindowFlags(sdlKit.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The window keeps the logical size where the desktop holds it, centred
// with its frame, so the title bar stays on the screen.
void SdlSizeWindow()
{
    if (!sdlKit.window || SdlIsFullscreen())
        return;
    int width, height;
    FitWindowSize(&width, &height);
    SDL_SetWindowSize(sdlKit.window, width, height);
    SDL_Rect usable;
    if (UsableArea(&usable))
        SDL_SetWindowPosition(sdlKit.window, usable.x + std::max(0, (usable.w - width) / 2),
                              usable.y + std::max(0, (usable.h - height) / 2));
    else
        SDL_SetWindowPosition(sdlKit.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlToggleFullscreen()
{
    if (!sdlKit.window)
        return;
    if (!SdlIsFullscreen()) {
        SDL_GetWindowSize(sdlKit.window, &windowed.w, &windowed.h);
        SDL_GetWindowPosition(sdlKit.window, &windowed.x, &windowed.y);
        SDL_SetWindowFullscreen(sdlKit.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        // SDL now takes the window to have the screen's size; with no
        // window manager to make it so, the kit does.
        filledByHand = SdlIsFullscreen() && SdlFillScreenByHand();
        return;
    }
    SDL_SetWindowFullscreen(sdlKit.window, 0);
    // Back at the size it had: without a window manager to restore it, the
    // window and SDL's idea of its size would part ways. A size too large
    // for the desktop is no window size (SDL may still report the screen's
    // size from a switch the window manager had not finished): fit the
    // window anew.
    // Where the kit filled the screen itself, it puts the window back too,
    // so its old place must still be on the screen (which may have changed
    // size meanwhile).
    SDL_Rect usable;
    const SDL_Rect was{windowed.x, windowed.y, windowed.w, windowed.h};
    const bool known = UsableArea(&usable);
    const bool fits = was.w > 0 && was.h > 0 &&
                      (!known || (was.w <= usable.w && was.h <= usable.h &&
                                  (!filledByHand || (was.x >= usable.x && was.y >= usable.y &&
                                                     was.x + was.w <= usable.x + usable.w &&
                                                     was.y + was.h <= usable.y + usable.h))));
    if (fits)
        SDL_SetWindowSize(sdlKit.window, was.w, was.h);
    else
        SdlSizeWindow();
    if (fits && filledByHand)
        SDL_SetWindowPosition(sdlKit.window, was.x, was.y);
    filledByHand = false;
}

// The back buffer scaled into the window, letterboxed, never stretched.
SDL_Rect SdlLetterbox(int width, int height)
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
