// The CPU way of drawing's own types and operations, for machines whose
// only OpenGL is a software rasteriser: frames composed in an XRGB8888
// back buffer (sdlCpu.back): pictures drawn run by run, what is
// cleared or covered but not yet written, turned and scaled pictures.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/sdl/core/SdlKitState.h"

// A run of pixels in one row of a picture, either all solid or all partly
// transparent. Clear pixels have no run.
struct SdlRun {
    Uint16 x, length;
    bool solid;
    Uint32 blended;  // translucent: where its colours start in `blendColours`
};

// A part of the back buffer still to be filled, with black or from an
// opaque picture's pixels (source point of rect's corner).
struct SdlPending {
    SDL_Rect rect;
    SDL_Surface* source;  // null: black
    int sourceX, sourceY;
};

// How a picture was turned, and where its box lay relative to the point it
// was drawn at.
struct SdlTurnedKey {
    double scale, angle;
    int cx, cy;
    Uint32 fade;
    bool solid, flipX, flipY;
    int left, top, right, bottom;
    bool operator==(const SdlTurnedKey&) const = default;
};

// The colours a turned draw sampled over its box (0 where it left the
// pixel as it was), for the next draw turned the same way.
struct SdlTurnedCopy {
    SdlTurnedKey key{};
    std::vector<Uint32> colours;
};

// The CPU way of drawing's frame: composed in `back` (XRGB8888, the
// logical size), which is the window's own surface while that has the
// logical size, else `ownBack`, scaled into the window when shown.
struct SdlCpuState {
    SDL_Surface* back = nullptr;
    SDL_Surface* ownBack = nullptr;
    bool drawingInWindow = false;  // back is the window's surface
};

extern SdlCpuState sdlCpu;

// What the CPU way of drawing keeps of each picture.
struct SdlCpuPicture {
    // Pictures with transparent pixels: each row's runs (row y has
    // runs[rowRuns[y]] up to runs[rowRuns[y + 1]]), so a draw skips clear
    // pixels, copies solid ones and blends only the rest, whose colours are
    // kept premultiplied by their alpha in `blendColours`.
    std::vector<SdlRun> runs;
    std::vector<Uint32> rowRuns;
    std::vector<Uint32> blendColours;
    std::vector<SDL_Rect> solidBands;  // rows wholly solid, hiding what is under
    // An opaque picture in the back buffer's own format, copied row by row.
    SDL_Surface* solid = nullptr;
    // Premultiplied colours for turned and scaled draws, made on first use,
    // and the last such draw's colours.
    SDL_Surface* premultiplied = nullptr;
    SdlTurnedCopy turned;
};

// The CPU's own data of a picture, kept in the picture's slot for its way
// of drawing: made by SdlCpuMake (when its runs are found, or it is
// readied), freed with the picture.
SdlCpuPicture& SdlCpuMake(SdlPicture& picture);
inline SdlCpuPicture& SdlCpuOf(SdlPicture& picture)
{
    return *static_cast<SdlCpuPicture*>(picture.drawn);
}
inline const SdlCpuPicture& SdlCpuOf(const SdlPicture& picture)
{
    return *static_cast<const SdlCpuPicture*>(picture.drawn);
}

// Drawing into sdlCpu.back. Opacity is 1..255.
void SdlCpuClear();
void SdlCpuFinishClear();  // before the buffer is shown or read
void SdlCpuFindRuns(SdlPicture& picture);
void SdlCpuDrawImage(SdlPicture& picture, int x, int y, bool transparent, int opacity);
void SdlCpuDrawTurned(SdlPicture& picture, int x, int y, int cx, int cy, double scale, double angle,
                      bool transparent, bool flipX, bool flipY, int opacity);
void SdlCpuFillBox(const SDL_Rect& box, Uint32 rgb, int opacity, bool filled);

// What is cleared or covered but not yet written (SdlCpuCover.cpp).
void SdlCpuStartCover();  // with a new back buffer
// Every draw first tells the rectangle it touches: noted parts under it
// are filled first, unless the draw is opaque and covers them.
void SdlCpuCover(SDL_Rect drawn, bool opaque);
// An opaque picture drawn whole at (x, y), noted instead of copied.
void SdlCpuNote(SDL_Surface* solid, int x, int y);

// Shows back itself (SdlShowCpuFrame_*.cpp); false: the window surface does.
bool SdlShowCpuFrame();
