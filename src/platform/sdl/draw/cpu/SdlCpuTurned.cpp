// Turned and scaled pictures on the CPU: each pixel of the box the turned
// picture covers samples the picture bilinearly in premultiplied colour,
// one pixel at a time in SSE2 registers where it can. A draw wholly on
// screen keeps its colours, so the next draw turned alike only blends them.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sdl/draw/cpu/SdlCpuPixels.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/cpu/SdlCpuDraw.h"

namespace {

SDL_Surface* Premultiplied(SdlPicture& picture)
{
    if (SdlCpuOf(picture).premultiplied)
        return SdlCpuOf(picture).premultiplied;
    const SDL_Surface* pixels = picture.pixels;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, pixels->w, pixels->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_PremultiplyAlpha(pixels->w, pixels->h, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                    pixels->pitch, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SdlCpuOf(picture).premultiplied = out;
    return out;
}

#if defined(__SSE2__)
// Turned and scaled sampling, one pixel at a time in SSE2 registers: the
// scalar loop's steps with its results to the bit, blended into `row` or,
// with Store, the colours kept there. Each pair of texels
// side by side is one 64-bit load, their horizontal mix one multiply by
// (256 - wu, wu), then the vertical mix of the two the same way. Pixels
// whose texels are all clear, or whose colour has no alpha, are left as
// they were. Returns where the scalar loop goes on (the picture's edge);
// `u` and `v` move along.
template <bool Store>
int TurnedRunSse2(Uint32* row, int px, int to, long long& u, long long& v, long long stepU, long long stepV,
                  Uint32 fade, const Uint8* texels, int pitch, int w, int h, Uint32 alpha)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi16(256);
    const __m128i faded = _mm_set1_epi16(static_cast<short>(fade));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(alpha));
    for (; px <= to; px++, u += stepU, v += stepV) {
        const int tx = static_cast<int>(u >> 16), ty = static_cast<int>(v >> 16);
        if (tx < 0 || ty < 0 || tx + 1 >= w || ty + 1 >= h)
            break;
        const Uint8* top = texels + ty * pitch + tx * 4;
        const __m128i above = _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), opaque);
        const __m128i below = _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + pitch)),
                                           opaque);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(above, below), zero)) == 0xFFFF)
            continue;
        const __m128i fu = _mm_set1_epi16(static_cast<short>(static_cast<Uint32>(u >> 8) & 0xFF));
        const __m128i fv = _mm_set1_epi16(static_cast<short>(static_cast<Uint32>(v >> 8) & 0xFF));
        const __m128i byU = _mm_unpacklo_epi64(_mm_sub_epi16(all, fu), fu);
        const __m128i byV = _mm_unpacklo_epi64(_mm_sub_epi16(all, fv), fv);
        // t00 * (256 - wu) | t10 * wu, and the same below; then each pair summed.
        const __m128i a = _mm_mullo_epi16(_mm_unpacklo_epi8(above, zero), byU);
        const __m128i b = _mm_mullo_epi16(_mm_unpacklo_epi8(below, zero), byU);
        const __m128i rows = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)),
                                            8);
        const __m128i c = _mm_mullo_epi16(rows, byV);
        __m128i colour = _mm_srli_epi16(_mm_add_epi16(c, _mm_unpackhi_epi64(c, c)), 8);
        if (fade != 256)
            colour = _mm_srli_epi16(_mm_mullo_epi16(colour, faded), 8);
        const Uint32 packed = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(colour, zero)));
        if ((packed >> 24) == 0)
            continue;
        if (Store) {
            row[px] = packed;
            continue;
        }
        __m128i weight = _mm_shufflelo_epi16(colour, 0xFF);
        weight = _mm_sub_epi16(all, _mm_add_epi16(weight, _mm_srli_epi16(weight, 7)));
        const __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[px])), zero);
        const __m128i over = _mm_add_epi16(colour, _mm_srli_epi16(_mm_mullo_epi16(under, weight), 8));
        row[px] = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(over, zero))) & 0xFFFFFF;
    }
    return px;
}
#endif

}  // namespace

void SdlCpuDrawTurned(SdlPicture& picture, int x, int y, int cx, int cy, double scale, double angle,
                      bool transparent, bool flipX, bool flipY, int opacity)
{
    // Transparency off (and opaque pictures) use every pixel at full alpha.
    const bool solid = !transparent || picture.opaque;
    const SDL_Surface* source = solid ? picture.pixels : Premultiplied(picture);
    if (!source)
        return;
    SDL_Surface* back = sdlCpu.back;
    const int w = source->w, h = source->h;
    const double c = std::cos(angle), s = std::sin(angle);

    // The screen box that holds the turned picture.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (int corner = 0; corner < 4; corner++) {
        const double u = ((corner & 1) ? w : 0) - cx, v = ((corner & 2) ? h : 0) - cy;
        const double sx = x + scale * (c * u - s * v), sy = y + scale * (s * u + c * v);
        left = std::min(left, sx);
        right = std::max(right, sx);
        top = std::min(top, sy);
        bottom = std::max(bottom, sy);
    }
    const int boxLeft = static_cast<int>(std::floor(left)) - 1,
              boxTop = static_cast<int>(std::floor(top)) - 1;
    const int boxRight = static_cast<int>(std::ceil(right)) + 1,
              boxBottom = static_cast<int>(std::ceil(bottom)) + 1;
    const int x0 = std::max(0, boxLeft), y0 = std::max(0, boxTop);
    const int x1 = std::min(back->w, boxRight), y1 = std::min(back->h, boxBottom);
    if (x0 >= x1 || y0 >= y1)
        return;
    SdlCpuCover(SDL_Rect{x0, y0, x1 - x0, y1 - y0}, false);

    // Screen to picture: turn back, unscale, mirror. (u, v) is the sample
    // point in texels, texel centres at whole numbers, in 16.16 fixed point
    // along each row.
    const double fx = flipX ? -1.0 : 1.0, fy = flipY ? -1.0 : 1.0;
    const double du = fx * c / scale, dv = fy * -s / scale;  // per screen x
    const double eu = fx * s / scale, ev = fy * c / scale;   // per screen y
    const double ou = flipX ? w - cx : cx, ov = flipY ? h - cy : cy;
    const Uint32 fade = Widen(static_cast<Uint32>(opacity));
    const auto* texels = static_cast<const Uint8*>(source->pixels);
    const int pitch = source->pitch;
    const Uint32 alpha = solid ? 0xFF000000u : 0;
    auto texel = [&](int tx, int ty) -> Uint32 {
        if (tx < 0 || ty < 0 || tx >= w || ty >= h)
            return 0;
        return reinterpret_cast<const Uint32*>(texels + ty * pitch)[tx] | alpha;
    };
    constexpr double One = 65536.0;
    const long long stepU = std::llround(du * One), stepV = std::llround(dv * One);

    // One row's samples, blended into `row` or, with `store`, their colours
    // kept there (both indexed by screen x).
    auto sampleRow = [&](int py, Uint32* row, bool store) {
        const double ry = py + 0.5 - y, rx = x0 + 0.5 - x;
        const double u0 = ou + du * rx + eu * ry - 0.5;
        const double v0 = ov + dv * rx + ev * ry - 0.5;
        // The run of this row whose samples touch the picture: -1 < u < w
        // and -1 < v < h, each a line in px.
        double first = x0, last = x1 - 1;
        auto clip = [&](double start, double step, double low, double high) {
            if (step == 0.0) {
                if (start <= low || start >= high)
                    last = first - 1;
                return;
            }
            double a = (low - start) / step, b = (high - start) / step;
            if (a > b)
                std::swap(a, b);
            first = std::max(first, x0 + std::floor(a) + 1);
            last = std::min(last, x0 + std::ceil(b) - 1);
        };
        clip(u0, du, -1.0, w);
        clip(v0, dv, -1.0, h);
        if (first > last)
            return;
        const int from = static_cast<int>(first), to = static_cast<int>(last);
        long long u = std::llround((u0 + du * (from - x0)) * One);
        long long v = std::llround((v0 + dv * (from - x0)) * One);
        for (int px = from; px <= to; px++, u += stepU, v += stepV) {
#if defined(__SSE2__)
            // Inside the picture the vector steps go on as far as they can.
            px = store
                     ? TurnedRunSse2<true>(row, px, to, u, v, stepU, stepV, fade, texels, pitch, w, h, alpha)
                     : TurnedRunSse2<false>(row, px, to, u, v, stepU, stepV, fade, texels, pitch, w, h,
                                            alpha);
            if (px > to)
                break;
#endif
            const int tx = static_cast<int>(u >> 16), ty = static_cast<int>(v >> 16);
            const Uint32 wu = static_cast<Uint32>(u >> 8) & 0xFF, wv = static_cast<Uint32>(v >> 8) & 0xFF;
            Uint32 t00, t10, t01, t11;
            if (tx >= 0 && ty >= 0 && tx + 1 < w && ty + 1 < h) {
                const auto* top = reinterpret_cast<const Uint32*>(texels + ty * pitch) + tx;
                const auto* below = reinterpret_cast<const Uint32*>(texels + (ty + 1) * pitch) + tx;
                t00 = top[0] | alpha;
                t10 = top[1] | alpha;
                t01 = below[0] | alpha;
                t11 = below[1] | alpha;
            } else {
                t00 = texel(tx, ty);
                t10 = texel(tx + 1, ty);
                t01 = texel(tx, ty + 1);
                t11 = texel(tx + 1, ty + 1);
            }
            if ((t00 | t10 | t01 | t11) == 0)
                continue;
            Uint32 colour = Mix(Mix(t00, t10, wu), Mix(t01, t11, wu), wv);
            if (fade != 256)
                colour = Scale(colour, fade);
            if (colour >> 24)
                row[px] = store ? colour : Over(colour, row[px]);
        }
    };
    auto backRow = [back](int py) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(back->pixels) + py * back->pitch);
    };

    // A box wholly on screen samples exactly the same colours, relative to
    // (x, y), wherever it is (x and y are whole numbers): a squad's
    // instances, all turned alike, sample their picture once a frame and
    // blend what was kept. The box is part of the key, so that even a
    // rounding of its edges that differs with the place gives a new copy.
    if (boxLeft >= 0 && boxTop >= 0 && boxRight <= back->w && boxBottom <= back->h) {
        const SdlTurnedKey key{scale, angle, cx,     cy,     fade,   solid,
                               flipX, flipY, x0 - x, y0 - y, x1 - x, y1 - y};
        SdlTurnedCopy& copy = SdlCpuOf(picture).turned;
        const int width = x1 - x0;
        if (!(copy.key == key) || copy.colours.empty()) {
            copy.key = key;
            copy.colours.assign(static_cast<size_t>(width) * static_cast<size_t>(y1 - y0), 0);
            for (int py = y0; py < y1; py++)
                sampleRow(py, copy.colours.data() + static_cast<size_t>(py - y0) * width - x0, true);
        }
        for (int py = y0; py < y1; py++)
            SdlCpuBlendKeptRow(backRow(py) + x0, copy.colours.data() + static_cast<size_t>(py - y0) * width,
                               width);
        return;
    }
    for (int py = y0; py < y1; py++)
        sampleRow(py, backRow(py), false);
}
