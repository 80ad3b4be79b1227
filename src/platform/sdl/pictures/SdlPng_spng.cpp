// PNG decoding through libspng (Linux): it never writes on standard error
// and keeps no state between pictures, so workers decode side by side.
#include <spng.h>
#include <sys/mman.h>

#include <cstdlib>

#include "platform/sdl/pictures/SdlDecoding.h"

namespace {

// Large pictures (the title's backdrop: 8 MB) in huge pages where the
// kernel offers them: a page fault per 2 MB instead of per 4 KB as the
// decoder first writes them. Freed with free(), as SDL_free does.
void* Allocate(size_t size)
{
    constexpr size_t Huge = 2u << 20;
    if (size < Huge)
        return SDL_malloc(size);
    const size_t rounded = (size + Huge - 1) / Huge * Huge;
    void* memory = std::aligned_alloc(Huge, rounded);
    if (memory)
        madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

}  // namespace

SDL_Surface* SdlDecodePng(const std::vector<unsigned char>& bytes, std::string* error)
{
    spng_ctx* png = spng_ctx_new(0);
    if (!png) {
        *error = "out of memory";
        return nullptr;
    }
    spng_ihdr header{};
    size_t size = 0;
    int status = spng_set_png_buffer(png, bytes.data(), bytes.size());
    if (status == 0)
        status = spng_get_ihdr(png, &header);
    if (status == 0)
        status = spng_decoded_image_size(png, SPNG_FMT_RGBA8, &size);
    SDL_Surface* pixels = nullptr;
    if (status == 0) {
        // The decoder writes every pixel: the memory is not cleared first
        // (as SDL clears a surface it allocates), which for the title's
        // backdrop alone is a pass over 8 MB at start-up. The surface owns
        // it, so SDL frees it with the surface.
        void* memory = Allocate(size);
        pixels = memory ? SDL_CreateRGBSurfaceWithFormatFrom(
                              memory, static_cast<int>(header.width), static_cast<int>(header.height), 32,
                              static_cast<int>(header.width) * 4, SDL_PIXELFORMAT_ARGB8888)
                        : nullptr;
        if (pixels)
            pixels->flags &= ~SDL_PREALLOC;
        if (!pixels || static_cast<size_t>(pixels->pitch) * header.height != size) {
            if (pixels)
                SDL_FreeSurface(pixels);
            else
                SDL_free(memory);
            spng_ctx_free(png);
            *error = "no memory for its pixels";
            return nullptr;
        }
        // Transparency chunks become alpha, as they do through SDL_image.
        status = spng_decode_image(png, pixels->pixels, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    spng_ctx_free(png);
    if (status != 0) {
        SDL_FreeSurface(pixels);
        *error = spng_strerror(status);
        return nullptr;
    }
    // RGBA bytes to ARGB8888 in place.
    auto* p = static_cast<Uint32*>(pixels->pixels);
    for (size_t i = 0, n = size / 4; i < n; i++)
        p[i] = SdlSwapRedBlue(p[i]);
    return pixels;
}

void SdlStartPngDecoder() {}

void SdlEndPngDecoder() {}
