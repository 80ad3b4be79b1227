// Rows of pixels blended over the back buffer, four at a time with SSE2
// and eight with AVX2 where the processor has it.
#include "platform/sdl/draw/cpu/SdlCpuPixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <immintrin.h>
// Set only for compilers with GNU extensions, as the target attribute and the processor check
// below are theirs. The AVX2 functions are compiled for it one by one, so the rest of the program
// still runs on processors without it.
#define LANEWARDEN_AVX2 1
#endif

namespace {

#if defined(LANEWARDEN_AVX2)
// The blend below eight pixels at a time, on processors that have AVX2
// (most since 2013); the same integer steps, so the same pixels. Returns
// how many it blended.
__attribute__((target("avx2"), always_inline)) inline __m256i BlendHalfAvx2(__m256i source, __m256i under,
                                                                            Uint32 fade)
{
    // 256 means no fade. Otherwise all four channels, alpha included, become value * fade >> 8
    // (200 at fade 128 gives 100), so the source stays premultiplied. The product is at most 255 *
    // 256, which fits 16 bits unsigned.
    if (fade != 256)
        source = _mm256_srli_epi16(_mm256_mullo_epi16(source, _mm256_set1_epi16(static_cast<short>(fade))),
                                   8);
    // Spreads each pixel's alpha, its fourth 16-bit word, over all four of its words.
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(source, 0xFF), 0xFF);
    // Stretches 0..255 to 0..256 (127 stays 127, 128 becomes 129, 255 becomes 256), so a solid
    // source removes all of what is under it and a clear one keeps it exactly.
    alpha = _mm256_add_epi16(alpha, _mm256_srli_epi16(alpha, 7));
    // With a source channel of 100 at alpha 128 over 200, this leaves 200 * (256 - 129) >> 8 = 99,
    // and the sum is 199.
    under = _mm256_srli_epi16(_mm256_mullo_epi16(under, _mm256_sub_epi16(_mm256_set1_epi16(256), alpha)), 8);
    return _mm256_add_epi16(source, under);
}

__attribute__((target("avx2"))) int BlendRowAvx2(Uint32* to, const Uint32* from, int count, Uint32 fade)
{
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    // Takes whole groups of eight only; the loads and stores are unaligned because a run may start
    // at any column.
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
    // A static local is initialised once, so the processor is asked on the first call and not for
    // every row.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

}  // namespace

// Expects premultiplied colours in `from` and a fade of at most 256. The stages share `i`, each
// going on where the last stopped: of 21 pixels on an AVX2 processor, 16 are blended by eights, 4
// by the SSE2 loop and 1 by the last loop.
void SdlCpuBlendRow(Uint32* to, const Uint32* from, int count, Uint32 fade)
{
    int i = 0;
#if defined(LANEWARDEN_AVX2)
    // The count is tested first, so short runs skip the call.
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
    // The last one to three pixels, or the whole row where SSE2 is not compiled in.
    for (; i < count; i++) {
        const Uint32 source = fade == 256 ? from[i] : Scale(from[i], fade);
        to[i] = Over(source, to[i]);
    }
}

// Like SdlCpuBlendRow without a fade, but a colour of 0 leaves its pixel untouched.
void SdlCpuBlendKeptRow(Uint32* to, const Uint32* from, int count)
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
        // All ones for each pixel whose colour is exactly 0, all zeros for the others.
        const __m128i keep = _mm_cmpeq_epi32(colour, zero);
        // Four untouched pixels in a row need neither a read nor a write of the buffer.
        if (_mm_movemask_epi8(keep) == 0xFFFF)
            continue;
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i low = over(_mm_unpacklo_epi8(colour, zero), _mm_unpacklo_epi8(under, zero));
        const __m128i high = over(_mm_unpackhi_epi8(colour, zero), _mm_unpackhi_epi8(under, zero));
        // Clears the unused top byte of the blended pixels; the mask below then picks the old
        // pixel, top byte included, wherever the colour was 0.
        const __m128i blended = _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0xFFFFFF));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(keep, under), _mm_andnot_si128(keep, blended)));
    }
#endif
    for (; i < count; i++)
        if (from[i])
            to[i] = Over(from[i], to[i]);
}
