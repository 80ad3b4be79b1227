// Drawing on the CPU, for machines whose only OpenGL is a software
// rasteriser. Frames are composed in an XRGB8888 back buffer. Opaque
// pictures are copied row by row; pictures with transparent pixels are
// drawn run by run (clear runs skipped, solid ones copied, the rest blended
// four pixels at a time where SSE2 is there); turned and scaled draws sample
// the picture bilinearly in premultiplied colour. Faded and transparency-off
// draws of whole pictures are SDL blits.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
#define LANEWARDEN_AVX2 1
#endif

#include "platform/sdl/SdlKitState.h"

namespace {

// Mixes two ARGB colours channel by channel, f in 0..256 (256 = all of b).
inline Uint32 Mix(Uint32 a, Uint32 b, Uint32 f)
{
    const Uint32 g = 256 - f;
    const Uint32 rb = (((a & 0xFF00FF) * g + (b & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    const Uint32 ag = ((((a >> 8) & 0xFF00FF) * g + ((b >> 8) & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    return rb | (ag << 8);
}

// Every channel times f / 256, f in 0..256.
inline Uint32 Scale(Uint32 c, Uint32 f)
{
    const Uint32 rb = (((c & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    const Uint32 ag = ((((c >> 8) & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    return rb | (ag << 8);
}

// 0..255 to 0..256, so that 255 means "all".
inline Uint32 Widen(Uint32 v)
{
    return v + (v >> 7);
}

// A premultiplied colour over an XRGB pixel.
inline Uint32 Over(Uint32 source, Uint32 under)
{
    return (source + Scale(under, 256 - Widen(source >> 24))) & 0xFFFFFF;
}

#if defined(LANEWARDEN_AVX2)
// The blend below eight pixels at a time, on processors that have AVX2
// (most since 2013); the same integer steps, so the same pixels. Returns
// how many it blended.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendHalfAvx2(__m256i source, __m256i under,
                                                                            Uint32 fade)
{
    if (fade != 256)
        source = _mm256_srli_epi16(_mm256_mullo_epi16(source, _mm256_set1_epi16(static_cast<short>(fade))),
                                   8);
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(source, 0xFF), 0xFF);
    alpha = _mm256_add_epi16(alpha, _mm256_srli_epi16(alpha, 7));
    under = _mm256_srli_epi16(_mm256_mullo_epi16(under, _mm256_sub_epi16(_mm256_set1_epi16(256), alpha)), 8);
    return _mm256_add_epi16(source, under);
}

__attribute__((target("avx2"))) int BlendRowAvx2(Uint32* to, const Uint32* from, int count, Uint32 fade)
{
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        // Unpacking and packing both work within each 128-bit half, so the
        // pixels come back in their places.
        const __m256i low = BlendHalfAvx2(_mm256_unpacklo_epi8(source, zero),
                                          _mm256_unpacklo_epi8(under, zero), fade);
        const __m256i high = BlendHalfAvx2(_mm256_unpackhi_epi8(source, zero),
                                           _mm256_unpackhi_epi8(under, zero), fade);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_packus_epi16(low, high));
    }
    return i;
}

bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// Premultiplied colours over XRGB pixels, each faded to `fade` / 256.
void BlendRow(Uint32* to, const Uint32* from, int count, Uint32 fade)
{
    int i = 0;
#if defined(LANEWARDEN_AVX2)
    if (count >= 8 && HasAvx2())
        i = BlendRowAvx2(to, from, count, fade);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi16(256);
    const __m128i faded = _mm_set1_epi16(static_cast<short>(fade));
    auto blendHalf = [&](__m128i source, __m128i under) {
        if (fade != 256)
            source = _mm_srli_epi16(_mm_mullo_epi16(source, faded), 8);
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF);
        alpha = _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7));
        under = _mm_srli_epi16(_mm_mullo_epi16(under, _mm_sub_epi16(all, alpha)), 8);
        return _mm_add_epi16(source, under);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i low = blendHalf(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(under, zero));
        const __m128i high = blendHalf(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(under, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; i++) {
        const Uint32 source = fade == 256 ? from[i] : Scale(from[i], fade);
        to[i] = Over(source, to[i]);
    }
}

SDL_Surface* Premultiplied(SdlPicture& picture)
{
    if (picture.premultiplied)
        return picture.premultiplied;
    const SDL_Surface* pixels = picture.pixels;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, pixels->w, pixels->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_PremultiplyAlpha(pixels->w, pixels->h, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                    pixels->pitch, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    picture.premultiplied = out;
    return out;
}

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
    SDL_Surface* back = sdlKit.backSurface;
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

void Cover(SDL_Rect drawn, bool opaque)
{
    auto& pending = sdlKit.clearPending;
    if (pending.empty())
        return;
    auto& next = sdlKit.clearPendingNext;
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

// An opaque picture drawn whole at (x, y), noted instead of copied.
void Note(SDL_Surface* solid, int x, int y)
{
    const SDL_Rect screen{0, 0, sdlKit.backSurface->w, sdlKit.backSurface->h};
    const SDL_Rect drawn{x, y, solid->w, solid->h};
    SDL_Rect part;
    if (!SDL_IntersectRect(&drawn, &screen, &part))
        return;
    Cover(drawn, true);
    sdlKit.clearPending.push_back({part, solid, part.x - x, part.y - y});
}

}  // namespace

void SdlCpuClear()
{
    const SDL_Rect all{0, 0, sdlKit.backSurface->w, sdlKit.backSurface->h};
    sdlKit.clearPending.assign(1, SdlPending{all, nullptr, 0, 0});
}

void SdlCpuFinishClear()
{
    for (const SdlPending& part : sdlKit.clearPending)
        Fill(part, part.rect);
    sdlKit.clearPending.clear();
}

void SdlCpuFindRuns(SdlPicture& picture)
{
    const SDL_Surface* pixels = picture.pixels;
    picture.runs.clear();
    picture.rowRuns.assign(1, 0);
    picture.blendColours.clear();
    picture.solidBands.clear();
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
                picture.runs.push_back({static_cast<Uint16>(x), static_cast<Uint16>(end - x), true, 0});
            } else {
                while (end < pixels->w && (row[end] >> 24) != 0 && (row[end] >> 24) != 255)
                    end++;
                picture.runs.push_back({static_cast<Uint16>(x), static_cast<Uint16>(end - x), false,
                                        static_cast<Uint32>(picture.blendColours.size())});
                for (int i = x; i < end; i++) {
                    const Uint32 c = row[i], a = c >> 24;
                    picture.blendColours.push_back((a << 24) | (((c >> 16 & 255) * a / 255) << 16) |
                                                   (((c >> 8 & 255) * a / 255) << 8) | ((c & 255) * a / 255));
                }
            }
            x = end;
        }
        picture.rowRuns.push_back(static_cast<Uint32>(picture.runs.size()));
        // A row that is one solid run: bands of them hide what is under.
        const bool solidRow = picture.rowRuns[y + 1] == picture.rowRuns[y] + 1 && picture.runs.back().solid &&
                              picture.runs.back().length == pixels->w;
        if (!solidRow)
            continue;
        if (!picture.solidBands.empty() && picture.solidBands.back().y + picture.solidBands.back().h == y)
            picture.solidBands.back().h++;
        else
            picture.solidBands.push_back({0, y, pixels->w, 1});
    }
}

namespace {

// A picture with transparent pixels, run by run, clipped to the buffer.
void DrawRuns(const SdlPicture& picture, int x, int y, int opacity)
{
    SDL_Surface* back = sdlKit.backSurface;
    const SDL_Surface* pixels = picture.pixels;
    const Uint32 fade = Widen(static_cast<Uint32>(opacity));
    const int left = std::max(0, -x), right = std::min(picture.width, back->w - x);
    const int top = std::max(0, -y), bottom = std::min(picture.height, back->h - y);
    for (int py = top; py < bottom; py++) {
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(back->pixels) + (py + y) * back->pitch) + x;
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                          py * pixels->pitch);
        for (Uint32 r = picture.rowRuns[py]; r < picture.rowRuns[py + 1]; r++) {
            const SdlRun& run = picture.runs[r];
            const int from = std::max<int>(run.x, left), end = std::min<int>(run.x + run.length, right);
            if (from >= end)
                continue;
            if (run.solid && fade == 256)
                std::memcpy(to + from, row + from, static_cast<size_t>(end - from) * 4);
            else if (run.solid)
                BlendRow(to + from, row + from, end - from, fade);
            else
                BlendRow(to + from, picture.blendColours.data() + run.blended + (from - run.x), end - from,
                         fade);
        }
    }
}

}  // namespace

void SdlCpuDrawImage(SdlPicture& picture, int x, int y, bool transparent, int opacity)
{
    SDL_Surface* source;
    if (picture.opaque) {
        source = picture.solid;
    } else if (transparent) {
        if (opacity == 255)
            for (const SDL_Rect& band : picture.solidBands)
                Cover(SDL_Rect{x + band.x, y + band.y, band.w, band.h}, true);
        Cover(SDL_Rect{x, y, picture.width, picture.height}, false);
        DrawRuns(picture, x, y, opacity);
        return;
    } else {
        // Faded, or transparency off: the decoded pixels as they are.
        source = picture.pixels;
        SDL_SetSurfaceBlendMode(source,
                                transparent || opacity < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    if (picture.opaque && opacity == 255) {
        Note(source, x, y);
        return;
    }
    if (picture.opaque)
        SDL_SetSurfaceBlendMode(source, opacity < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetSurfaceAlphaMod(source, static_cast<Uint8>(opacity));
    const bool covers = opacity == 255 && (picture.opaque || !transparent);
    Cover(SDL_Rect{x, y, picture.width, picture.height}, covers);
    SDL_Rect to{x, y, 0, 0};
    SDL_BlitSurface(source, nullptr, sdlKit.backSurface, &to);
}

namespace {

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

// Colours kept from a turned draw over XRGB pixels; 0 leaves a pixel as it
// was, as the draw itself does.
void BlendKeptRow(Uint32* to, const Uint32* from, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i all = _mm_set1_epi16(256);
    auto over = [&](__m128i colour, __m128i under) {
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(colour, 0xFF), 0xFF);
        alpha = _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7));
        return _mm_add_epi16(colour, _mm_srli_epi16(_mm_mullo_epi16(under, _mm_sub_epi16(all, alpha)), 8));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i colour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i keep = _mm_cmpeq_epi32(colour, zero);
        if (_mm_movemask_epi8(keep) == 0xFFFF)
            continue;
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i low = over(_mm_unpacklo_epi8(colour, zero), _mm_unpacklo_epi8(under, zero));
        const __m128i high = over(_mm_unpackhi_epi8(colour, zero), _mm_unpackhi_epi8(under, zero));
        const __m128i blended = _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0xFFFFFF));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(keep, under), _mm_andnot_si128(keep, blended)));
    }
#endif
    for (; i < count; i++)
        if (from[i])
            to[i] = Over(from[i], to[i]);
}

}  // namespace

void SdlCpuDrawTurned(SdlPicture& picture, int x, int y, int cx, int cy, double scale, double angle,
                      bool transparent, bool flipX, bool flipY, int opacity)
{
    // Transparency off (and opaque pictures) use every pixel at full alpha.
    const bool solid = !transparent || picture.opaque;
    const SDL_Surface* source = solid ? picture.pixels : Premultiplied(picture);
    if (!source)
        return;
    SDL_Surface* back = sdlKit.backSurface;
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
    Cover(SDL_Rect{x0, y0, x1 - x0, y1 - y0}, false);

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
        SdlTurnedCopy& copy = picture.turned;
        const int width = x1 - x0;
        if (!(copy.key == key) || copy.colours.empty()) {
            copy.key = key;
            copy.colours.assign(static_cast<size_t>(width) * static_cast<size_t>(y1 - y0), 0);
            for (int py = y0; py < y1; py++)
                sampleRow(py, copy.colours.data() + static_cast<size_t>(py - y0) * width - x0, true);
        }
        for (int py = y0; py < y1; py++)
            BlendKeptRow(backRow(py) + x0, copy.colours.data() + static_cast<size_t>(py - y0) * width, width);
        return;
    }
    for (int py = y0; py < y1; py++)
        sampleRow(py, backRow(py), false);
}

void SdlCpuFillBox(const SDL_Rect& box, Uint32 rgb, int opacity, bool filled)
{
    SDL_Surface* back = sdlKit.backSurface;
    const SDL_Rect edges[4] = {
        {box.x, box.y, box.w, 1},
        {box.x, box.y + box.h - 1, box.w, box.h > 1 ? 1 : 0},
        {box.x, box.y + 1, 1, box.h - 2},
        {box.x + box.w - 1, box.y + 1, box.w > 1 ? 1 : 0, box.h - 2},
    };
    Cover(box, filled && opacity == 255);
    const SDL_Rect* parts = filled ? &box : edges;
    const int count = filled ? 1 : 4;
    const SDL_Rect screen{0, 0, back->w, back->h};
    for (int i = 0; i < count; i++) {
        if (opacity == 255) {
            SDL_FillRect(back, &parts[i], rgb);
            continue;
        }
        SDL_Rect part;
        if (!SDL_IntersectRect(&parts[i], &screen, &part))
            continue;
        const Uint32 source = Scale(rgb | 0xFF000000u, Widen(static_cast<Uint32>(opacity)));
        for (int py = part.y; py < part.y + part.h; py++) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(back->pixels) + py * back->pitch);
            for (int px = part.x; px < part.x + part.w; px++)
                row[px] = Over(source, row[px]);
        }
    }
}
