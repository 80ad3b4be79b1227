// PNG decoding through SDL_image (Windows and the browser, where it is
// built with its own stb_image: silent, and safe on several threads).
#include <SDL_image.h>

#include <cstdio>

#include "platform/sdl/pictures/SdlDecoding.h"

SDL_Surface* SdlDecodePng(const std::vector<unsigned char>& bytes, std::string* error)
{
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = stream ? IMG_LoadTyped_RW(stream, 1, "PNG") : nullptr;
    if (!decoded)
        *error = stream ? IMG_GetError() : SDL_GetError();
    return decoded;
}

void SdlStartPngDecoder()
{
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        std::fprintf(stderr, "lanewarden: PNG support missing: %s\n", IMG_GetError());
}

void SdlEndPngDecoder()
{
    IMG_Quit();
}
