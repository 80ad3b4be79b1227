// Drawing on a GPU through SDL's renderer: pictures are textures, frames
// are drawn into the `back` texture at the logical size, and showing one
// scales that texture into the window, letterboxed.
#include <SDL.h>

#include <cstdio>
#include <numbers>
#include <string>

#include "platform/sdl/draw/SdlDrawBackend.h"
#include "platform/sdl/core/SdlKitState.h"

namespace {

// SDL's renderer, drawing into `back` at the logical size.
struct {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* back = nullptr;
} gpu;

// A picture's texture, in its slot for the way of drawing.
SDL_Texture* TextureOf(const SdlPicture& picture)
{
    return static_cast<SDL_Texture*>(picture.drawn);
}

bool Open(const std::string& gpuName)
{
    gpu.renderer = SDL_CreateRenderer(sdlKit.window, -1,
                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!gpu.renderer)
        return false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(gpu.renderer, &info);
    sdlDraw.rendererName = info.name;
    if (!gpuName.empty() && sdlDraw.rendererName.rfind("opengl", 0) == 0)
        sdlDraw.rendererName += " (" + gpuName + ")";
    return true;
}

void Close()
{
    if (gpu.back)
        SDL_DestroyTexture(gpu.back);
    if (gpu.renderer)
        SDL_DestroyRenderer(gpu.renderer);
    gpu.back = nullptr;
    gpu.renderer = nullptr;
}

bool MakeBackBuffer()
{
    if (gpu.back)
        SDL_DestroyTexture(gpu.back);
    gpu.back = SDL_CreateTexture(gpu.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 sdlKit.logicalWidth, sdlKit.logicalHeight);
    if (!gpu.back) {
        std::fprintf(stderr, "lanewarden: no back buffer: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(gpu.back, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(gpu.back, SDL_ScaleModeLinear);
    SDL_SetRenderTarget(gpu.renderer, gpu.back);
    SDL_SetRenderDrawColor(gpu.renderer, 0, 0, 0, 255);
    SDL_RenderClear(gpu.renderer);
    return true;
}

bool MakePictureReady(SdlPicture& picture)
{
    SDL_Surface* pixels = picture.pixels;
    SDL_Texture* texture = SDL_CreateTexture(gpu.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             pixels->w, pixels->h);
    if (!texture)
        return false;
    picture.drawn = texture;
    SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // The texture holds the picture now.
    SDL_FreeSurface(picture.pixels);
    picture.pixels = nullptr;
    return true;
}

// The texture's pixels copied into a target of its size, unblended and
// unfiltered, and read back.
bool TakePixelsBack(SdlPicture& picture)
{
    if (picture.pixels || !picture.drawn)
        return true;
    SDL_Texture* texture = TextureOf(picture);
    int width = 0, height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    SDL_Texture* target = SDL_CreateTexture(gpu.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            width, height);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    bool read = target && pixels && SDL_SetRenderTarget(gpu.renderer, target) == 0;
    if (read) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        read = SDL_RenderCopy(gpu.renderer, texture, nullptr, nullptr) == 0 &&
               SDL_RenderReadPixels(gpu.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                    pixels->pitch) == 0;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_SetRenderTarget(gpu.renderer, gpu.back);
    }
    if (target)
        SDL_DestroyTexture(target);
    if (!read) {
        SDL_FreeSurface(pixels);
        return false;
    }
    picture.pixels = pixels;
    return true;
}

void FreePicture(SdlPicture& picture)
{
    if (picture.drawn)
        SDL_DestroyTexture(TextureOf(picture));
    picture.drawn = nullptr;
}

void Clear()
{
    SDL_SetRenderDrawColor(gpu.renderer, 0, 0, 0, 255);
    SDL_RenderClear(gpu.renderer);
}

// Sets the texture up for one draw.
void PrepareTexture(const SdlPicture& picture, bool transparent, int opacity)
{
    // Transparency off copies the picture's colours as they are. (Faded, a
    // picture with transparent pixels still uses them: SDL's renderers cannot
    // fade while ignoring a texture's own alpha.)
    const bool blend = opacity < 255 || (transparent && !picture.opaque);
    SDL_SetTextureBlendMode(TextureOf(picture), blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(TextureOf(picture), static_cast<Uint8>(opacity));
}

void DrawImage(SdlPicture& picture, int x, int y, bool transparent, int opacity)
{
    PrepareTexture(picture, transparent, opacity);
    const SDL_Rect to{x, y, picture.width, picture.height};
    SDL_RenderCopy(gpu.renderer, TextureOf(picture), nullptr, &to);
}

void DrawTurned(SdlPicture& picture, int x, int y, int cx, int cy, double scale, double angle,
                bool transparent, bool flipX, bool flipY, int opacity)
{
    PrepareTexture(picture, transparent, opacity);
    const double s = scale;
    const SDL_FRect to{static_cast<float>(x - cx * s), static_cast<float>(y - cy * s),
                       static_cast<float>(picture.width * s), static_cast<float>(picture.height * s)};
    const SDL_FPoint centre{static_cast<float>(cx * s), static_cast<float>(cy * s)};
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(gpu.renderer, TextureOf(picture), nullptr, &to, angle * 180.0 / std::numbers::pi,
                      &centre, static_cast<SDL_RendererFlip>(flip));
}

void FillBox(const SDL_Rect& box, Uint32 rgb, int opacity, bool filled)
{
    SDL_Renderer* renderer = gpu.renderer;
    SDL_SetRenderDrawBlendMode(renderer, opacity < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                           static_cast<Uint8>(rgb), static_cast<Uint8>(opacity));
    if (filled)
        SDL_RenderFillRect(renderer, &box);
    else
        SDL_RenderDrawRect(renderer, &box);
}

void TargetBack()
{
    SDL_SetRenderTarget(gpu.renderer, gpu.back);
}

void Present()
{
    SDL_Renderer* renderer = gpu.renderer;
    SDL_SetRenderTarget(renderer, nullptr);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_Rect box = SdlLetterbox(width, height);
    if (box.w != width || box.h != height) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, gpu.back, nullptr, &box);
    SDL_RenderPresent(renderer);
    SDL_SetRenderTarget(renderer, gpu.back);
}

bool ReadBack(Uint32* argb)
{
    SDL_SetRenderTarget(gpu.renderer, gpu.back);
    return SDL_RenderReadPixels(gpu.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb,
                                sdlKit.logicalWidth * 4) == 0;
}

// A resize handled while draws are still queued would send them to the
// window instead of the back buffer.
void Flush()
{
    SDL_RenderFlush(gpu.renderer);
}

// The renderer keeps drawing into the back texture; the window's new size
// shows at the next present.
void WindowResized() {}

bool SetVsync(bool on)
{
    return SDL_RenderSetVSync(gpu.renderer, on ? 1 : 0) == 0;
}

}  // namespace

// A row of the ways of drawing (SdlRendererProbe.cpp).
extern const SdlDrawBackend sdlGpuBackend;
const SdlDrawBackend sdlGpuBackend = {
    .name = "gpu",
    .open = Open,
    .close = Close,
    .makeBackBuffer = MakeBackBuffer,
    .pictureDecoded = nullptr,
    .makePictureReady = MakePictureReady,
    .freePicture = FreePicture,
    .takePixelsBack = TakePixelsBack,
    .clear = Clear,
    .drawImage = DrawImage,
    .drawTurned = DrawTurned,
    .fillBox = FillBox,
    .targetBack = TargetBack,
    .present = Present,
    .readBack = ReadBack,
    .flush = Flush,
    .windowResized = WindowResized,
    .setVsync = SetVsync,
};
