// Pictures drawn whole, and boxes, on the CPU (SdlCpuDraw.h). Opaque
// pictures are copied row by row, or only noted until something else
// touches them (SdlCpuCover.cpp); pictures with transparent pixels are
// drawn run by run (clear runs skipped, solid ones copied, the rest
// blended by SdlCpuPixels.cpp). Faded and transparency-off draws of whole
// pictures are SDL blits.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/draw/cpu/SdlCpuPixels.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/cpu/SdlCpuDraw.h"

// Splits each row into the longest possible runs of one kind and leaves the clear ones out: alphas
// 0, 0, 255, 255, 128, 0 give a solid run at x 2 of length 2 and a blended run at x 4 of length 1.
// The lists are emptied first, so a second call rebuilds them. A run keeps x and length in 16
// bits, which bounds the picture's width.
void SdlCpuFindRuns(SdlPicture& picture)
{
    const SDL_Surface* pixels = picture.pixels;
    SdlCpuPicture& cpu = SdlCpuMake(picture);
    cpu.runs.clear();
    // The leading 0 gives one entry more than there are rows, so the last row has an end too; a
    // row without runs has two equal entries.
    cpu.rowRuns.assign(1, 0);
    cpu.blendColours.clear();
    cpu.solidBands.clear();
    for (int y = 0; y < pixels->h; y++) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                          y * pixels->pitch);
        for (int x = 0; x < pixels->w;) {
            const Uint32 alpha = row[x] >> 24;
            int end = x + 1;
            if (alpha == 0) {
                while (end < pixels->w && (row[end] >> 24) == 0)
                    end++;
            } else if (alpha == 255) {
                while (end < pixels->w && (row[end] >> 24) == 255)
                    end++;
                cpu.runs.push_back({static_cast<Uint16>(x), static_cast<Uint16>(end - x), true, 0});
            } else {
                while (end < pixels->w && (row[end] >> 24) != 0 && (row[end] >> 24) != 255)
                    end++;
                cpu.runs.push_back({static_cast<Uint16>(x), static_cast<Uint16>(end - x), false,
                                    static_cast<Uint32>(cpu.blendColours.size())});
                for (int i = x; i < end; i++) {
                    const Uint32 c = row[i], a = c >> 24;
                    // Premultiplied, rounding down: a channel of 200 at alpha 128 is kept as 200 *
                    // 128 / 255 = 100. No channel exceeds its alpha, which keeps the blended sum
                    // within a byte.
                    cpu.blendColours.push_back((a << 24) | (((c >> 16 & 255) * a / 255) << 16) |
                                               (((c >> 8 & 255) * a / 255) << 8) | ((c & 255) * a / 255));
                }
            }
            x = end;
        }
        cpu.rowRuns.push_back(static_cast<Uint32>(cpu.runs.size()));
        // A row that is one solid run: bands of them hide what is under.
        const bool solidRow = cpu.rowRuns[y + 1] == cpu.rowRuns[y] + 1 && cpu.runs.back().solid &&
                              cpu.runs.back().length == pixels->w;
        if (!solidRow)
            continue;
        // Solid rows that follow on directly grow the last band: rows 0 to 9 and 30 to 39 give two
        // bands of height 10.
        if (!cpu.solidBands.empty() && cpu.solidBands.back().y + cpu.solidBands.back().h == y)
            cpu.solidBands.back().h++;
        else
            cpu.solidBands.push_back({0, y, pixels->w, 1});
    }
}

namespace {

// A picture with transparent pixels, run by run, clipped to the buffer.
void DrawRuns(const SdlPicture& picture, int x, int y, int opacity)
{
    const SdlCpuPicture& cpu = SdlCpuOf(picture);
    SDL_Surface* back = sdlCpu.back;
    const SDL_Surface* pixels = picture.pixels;
    const Uint32 fade = Widen(static_cast<Uint32>(opacity));
    // Clipped in the picture's own columns and rows: a picture 20 wide at x = 630 in a buffer 640
    // wide draws columns 0 to 9. Wholly outside, the range is empty and nothing is written.
    const int left = std::max(0, -x), right = std::min(picture.width, back->w - x);
    const int top = std::max(0, -y), bottom = std::min(picture.height, back->h - y);
    for (int py = top; py < bottom; py++) {
        // Shifted by x so that `to` and `row` share one index, the picture's column.
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(back->pixels) + (py + y) * back->pitch) + x;
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                          py * pixels->pitch);
        for (Uint32 r = cpu.rowRuns[py]; r < cpu.rowRuns[py + 1]; r++) {
            const SdlRun& run = cpu.runs[r];
            const int from = std::max<int>(run.x, left), end = std::min<int>(run.x + run.length, right);
            if (from >= end)
                continue;
            // Solid pixels have alpha 255, so they equal their premultiplied form and can be
            // copied or faded straight from the decoded row.
            if (run.solid && fade == 256)
                std::memcpy(to + from, row + from, static_cast<size_t>(end - from) * 4);
            else if (run.solid)
                SdlCpuBlendRow(to + from, row + from, end - from, fade);
            else
                SdlCpuBlendRow(to + from, cpu.blendColours.data() + run.blended + (from - run.x), end - from,
                               fade);
        }
    }
}

}  // namespace

// An opaque picture at full opacity is only noted, one with transparent pixels goes through its
// runs, and the rest are blitted by SDL. The opaque and run-drawn ways need picture.drawn to be
// filled already.
void SdlCpuDrawImage(SdlPicture& picture, int x, int y, bool transparent, int opacity)
{
    SDL_Surface* source;
    if (picture.opaque) {
        source = SdlCpuOf(picture).solid;
    } else if (transparent) {
        // The bands go first: they drop the noted parts they hide, so the call for the whole
        // picture fills only what can show through. Faded bands hide nothing, hence the test for
        // 255.
        if (opacity == 255)
            for (const SDL_Rect& band : SdlCpuOf(picture).solidBands)
                SdlCpuCover(SDL_Rect{x + band.x, y + band.y, band.w, band.h}, true);
        SdlCpuCover(SDL_Rect{x, y, picture.width, picture.height}, false);
        DrawRuns(picture, x, y, opacity);
        return;
    } else {
        // Faded, or transparency off: the decoded pixels as they are.
        source = picture.pixels;
        SDL_SetSurfaceBlendMode(source,
                                transparent || opacity < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    if (picture.opaque && opacity == 255) {
        SdlCpuNote(source, x, y);
        return;
    }
    if (picture.opaque)
        SDL_SetSurfaceBlendMode(source, opacity < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    // The alpha modulation stays on the surface between draws, so it is set even at 255, to undo
    // an earlier faded draw.
    SDL_SetSurfaceAlphaMod(source, static_cast<Uint8>(opacity));
    const bool covers = opacity == 255 && (picture.opaque || !transparent);
    // Must come before the blit: a part still noted under the picture would otherwise be written
    // over it later.
    SdlCpuCover(SDL_Rect{x, y, picture.width, picture.height}, covers);
    SDL_Rect to{x, y, 0, 0};
    SDL_BlitSurface(source, nullptr, sdlCpu.back, &to);
}

void SdlCpuFillBox(const SDL_Rect& box, Uint32 rgb, int opacity, bool filled)
{
    SDL_Surface* back = sdlCpu.back;
    // The sides leave out the corners, so that a translucent outline blends no pixel twice: a box
    // 5 wide and 4 high has rows of 5 at top and bottom and sides 2 high. At a height or width of
    // 1 the second edge is empty.
    const SDL_Rect edges[4] = {
        {box.x, box.y, box.w, 1},
        {box.x, box.y + box.h - 1, box.w, box.h > 1 ? 1 : 0},
        {box.x, box.y + 1, 1, box.h - 2},
        {box.x + box.w - 1, box.y + 1, box.w > 1 ? 1 : 0, box.h - 2},
    };
    // An outline leaves its inside showing, so only a filled box at full opacity counts as
    // covering.
    SdlCpuCover(box, filled && opacity == 255);
    const SDL_Rect* parts = filled ? &box : edges;
    const int count = filled ? 1 : 4;
    const SDL_Rect screen{0, 0, back->w, back->h};
    for (int i = 0; i < count; i++) {
        if (opacity == 255) {
            SDL_FillRect(back, &parts[i], rgb);
            continue;
        }
        // SDL_FillRect clips by itself; the loop below writes to the pixels directly and has to be
        // clipped here.
        SDL_Rect part;
        if (!SDL_IntersectRect(&parts[i], &screen, &part))
            continue;
        // Made opaque first, then scaled, so that alpha and colours are dimmed together before
        // Over blends them.
        const Uint32 source = Scale(rgb | 0xFF000000u, Widen(static_cast<Uint32>(opacity)));
        for (int py = part.y; py < part.y + part.h; py++) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(back->pixels) + py * back->pitch);
            for (int px = part.x; px < part.x + part.w; px++)
                row[px] = Over(source, row[px]);
        }
    }
}
