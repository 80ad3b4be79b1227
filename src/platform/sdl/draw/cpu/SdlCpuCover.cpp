// What the CPU way of drawing has cleared or covered but not yet written
// to the back buffer.
#include <SDL.h>

#include <vector>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/cpu/SdlCpuDraw.h"

namespace {

// Parts of the back buffer cleared by ClearScreen, or drawn with an opaque
// picture, but not yet filled. Opaque draws that cover them make filling
// them needless.
std::vector<SdlPending> clearPending;
std::vector<SdlPending> clearPendingNext;

// Most frames start with opaque layers that cover the whole buffer, so
// ClearScreen only notes what is to be cleared, and an opaque picture drawn
// whole only notes what it is to copy: a later opaque draw takes its
// rectangle out of what is noted, and only what any other draw touches, or
// what is left when the frame is shown, is filled or copied. The pixels come
// out the same; the buffer is written once less per frame where the clear
// is covered, and not at all under the play field's frame, whose solid bands
// cover the backdrop.
void Fill(const SdlPending& pending, const SDL_Rect& part)
{
    SDL_Surface* back = sdlCpu.back;
    SDL_Rect to = part;
    if (!pending.source) {
        SDL_FillRect(back, &to, 0);
        return;
    }
    // Its blend mode may have been set since, for a faded draw.
    SDL_SetSurfaceBlendMode(pending.source, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceAlphaMod(pending.source, 255);
    SDL_Rect from{pending.sourceX + part.x - pending.rect.x, pending.sourceY + part.y - pending.rect.y,
                  part.w, part.h};
    SDL_BlitSurface(pending.source, &from, back, &to);
}

// `part` of what `pending` notes.
SdlPending Piece(const SdlPending& pending, const SDL_Rect& part)
{
    return {part, pending.source, pending.sourceX + part.x - pending.rect.x,
            pending.sourceY + part.y - pending.rect.y};
}

}  // namespace

void SdlCpuCover(SDL_Rect drawn, bool opaque)
{
    auto& pending = clearPending;
    if (pending.empty())
        return;
    auto& next = clearPendingNext;
    next.clear();
    for (const SdlPending& part : pending) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&part.rect, &drawn, &both)) {
            next.push_back(part);
            continue;
        }
        // What the drawn rectangle leaves of this part, up to four pieces,
        // stays noted; under it, it is filled first unless it is covered.
        if (!opaque)
            Fill(part, both);
        const SDL_Rect& r = part.rect;
        const int right = r.x + r.w, bottom = r.y + r.h;
        const SDL_Rect pieces[4] = {
            {r.x, r.y, r.w, both.y - r.y},
            {r.x, both.y + both.h, r.w, bottom - (both.y + both.h)},
            {r.x, both.y, both.x - r.x, both.h},
            {both.x + both.w, both.y, right - (both.x + both.w), both.h},
        };
        for (const SDL_Rect& piece : pieces)
            if (piece.w > 0 && piece.h > 0)
                next.push_back(Piece(part, piece));
    }
    // Many small draws would split it ever finer: fill at once.
    if (next.size() > 16) {
        for (const SdlPending& part : next)
            Fill(part, part.rect);
        next.clear();
    }
    pending.swap(next);
}

void SdlCpuNote(SDL_Surface* solid, int x, int y)
{
    const SDL_Rect screen{0, 0, sdlCpu.back->w, sdlCpu.back->h};
    const SDL_Rect drawn{x, y, solid->w, solid->h};
    SDL_Rect part;
    if (!SDL_IntersectRect(&drawn, &screen, &part))
        return;
    SdlCpuCover(drawn, true);
    clearPending.push_back({part, solid, part.x - x, part.y - y});
}

void SdlCpuStartCover()
{
    clearPending.clear();
    clearPending.reserve(32);
    clearPendingNext.reserve(32);
}

void SdlCpuClear()
{
    const SDL_Rect all{0, 0, sdlCpu.back->w, sdlCpu.back->h};
    clearPending.assign(1, SdlPending{all, nullptr, 0, 0});
}

void SdlCpuFinishClear()
{
    for (const SdlPending& part : clearPending)
        Fill(part, part.rect);
    clearPending.clear();
}
