// Drawing on the CPU, where the only OpenGL is a software rasteriser: the
// kit composes each frame itself (SdlCpuDraw.cpp) in an XRGB8888 back
// buffer, which beats SDL's software renderer by far, and copies it (scaled
// where the window's size differs) into the window's own surface. While
// the window's surface has the logical size, it is the back buffer itself
// and showing a frame copies nothing. Where SDL cannot give the window a
// surface (it knows no surface for a 30-bit X display's windows), frames
// are shown through one of SDL's renderers instead.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/draw/SdlDrawBackend.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/draw/cpu/SdlCpuDraw.h"

SdlCpuState sdlCpu;

SdlCpuPicture& SdlCpuMake(SdlPicture& picture)
{
    if (!picture.drawn)
        picture.drawn = new SdlCpuPicture();
    return SdlCpuOf(picture);
}

namespace {

// Showing frames where the window has no surface: the back buffer copied
// into a texture each frame and scaled into the window. Null while the
// window's surface shows them.
SDL_Renderer* shower = nullptr;
SDL_Texture* shown = nullptr;

// Any of SDL's renderers but its software one, which would draw into the
// very surface the window cannot have.
bool OpenShower()
{
    for (int i = 0; i < SDL_GetNumRenderDrivers() && !shower; i++) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, "software") != 0)
            shower = SDL_CreateRenderer(sdlKit.window, i, 0);
    }
    if (!shower)
        return false;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(shower, &info);
    sdlDraw.rendererName = std::string("software, shown through ") + info.name;
    return true;
}

bool Open(const std::string&)
{
    // Frames go straight into the X11 window's shared memory, not through
    // an extra OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(sdlKit.window)) {
        sdlDraw.rendererName = "software";
        return true;
    }
    const std::string why = SDL_GetError();
    if (OpenShower())
        return true;
    std::fprintf(stderr, "lanewarden: cannot draw in the window: %s\n", why.c_str());
    return false;
}

void Close()
{
    if (shown)
        SDL_DestroyTexture(shown);
    if (shower)
        SDL_DestroyRenderer(shower);
    shown = nullptr;
    shower = nullptr;
    SDL_FreeSurface(sdlCpu.ownBack);
    sdlCpu.ownBack = nullptr;
    sdlCpu.back = nullptr;
    sdlCpu.drawingInWindow = false;
}

bool MakeBackBuffer()
{
    SDL_FreeSurface(sdlCpu.ownBack);
    sdlCpu.ownBack = SDL_CreateRGBSurfaceWithFormat(0, sdlKit.logicalWidth, sdlKit.logicalHeight, 32,
                                                    SDL_PIXELFORMAT_RGB888);
    sdlCpu.back = sdlCpu.ownBack;
    sdlCpu.drawingInWindow = false;
    if (!sdlCpu.ownBack) {
        std::fprintf(stderr, "lanewarden: no back buffer: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetSurfaceBlendMode(sdlCpu.ownBack, SDL_BLENDMODE_NONE);
    SDL_FillRect(sdlCpu.ownBack, nullptr, 0);
    SdlCpuStartCover();
    if (shower) {
        if (shown)
            SDL_DestroyTexture(shown);
        shown = SDL_CreateTexture(shower, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  sdlKit.logicalWidth, sdlKit.logicalHeight);
        if (!shown) {
            std::fprintf(stderr, "lanewarden: no back buffer: %s\n", SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(shown, SDL_ScaleModeLinear);
    }
    return true;
}

// The runs of a picture with transparent pixels are found on the decoding
// thread, off the game's.
void PictureDecoded(SdlPicture& decoded)
{
    if (!decoded.opaque)
        SdlCpuFindRuns(decoded);
}

// Run-length encoded rows for pictures with transparent pixels; an opaque
// picture is copied row by row instead.
bool MakePictureReady(SdlPicture& picture)
{
    if (!picture.opaque) {
        if (!picture.drawn)  // not already found while it was decoded
            SdlCpuFindRuns(picture);
        return true;
    }
    // Every alpha is 255, so the very same pixels read as XRGB8888, the
    // back buffer's format: drawing copies rows.
    SDL_Surface* pixels = picture.pixels;
    SdlCpuPicture& cpu = SdlCpuMake(picture);
    cpu.solid = SDL_CreateRGBSurfaceWithFormatFrom(pixels->pixels, pixels->w, pixels->h, 32, pixels->pitch,
                                                   SDL_PIXELFORMAT_RGB888);
    return cpu.solid != nullptr;
}

// The CPU draws from the pixels themselves: they are always there.
bool TakePixelsBack(SdlPicture&)
{
    return true;
}

void FreePicture(SdlPicture& picture)
{
    if (!picture.drawn)
        return;
    auto* cpu = static_cast<SdlCpuPicture*>(picture.drawn);
    SDL_FreeSurface(cpu->solid);  // before the pixels it shares
    SDL_FreeSurface(cpu->premultiplied);
    delete cpu;
    picture.drawn = nullptr;
}

// The back buffer is always the target.
void TargetBack() {}

// The window is about to get a new surface: draw in our own from here.
void LeaveWindowSurface()
{
    if (!sdlCpu.drawingInWindow)
        return;
    SDL_BlitSurface(sdlCpu.back, nullptr, sdlCpu.ownBack, nullptr);
    sdlCpu.back = sdlCpu.ownBack;
    sdlCpu.drawingInWindow = false;
}

// The window's surface becomes the back buffer while it has the logical
// size, so showing a frame copies nothing.
void ChooseBackBuffer()
{
    SDL_Surface* shown = SDL_GetWindowSurface(sdlKit.window);
    const bool direct = shown && shown->w == sdlKit.logicalWidth && shown->h == sdlKit.logicalHeight &&
                        shown->format->format == SDL_PIXELFORMAT_RGB888;
    SDL_Surface* target = direct ? shown : sdlCpu.ownBack;
    if (target != sdlCpu.back)
        SDL_BlitSurface(sdlCpu.back, nullptr, target, nullptr);  // keep what was drawn
    sdlCpu.back = target;
    sdlCpu.drawingInWindow = direct;
}

// Black around the picture's box; the box itself is drawn over whole, so
// clearing it too would cost a screenful of writes a frame (33 MB at 4K).
void FillBars(SDL_Surface* shown, const SDL_Rect& box)
{
    const Uint32 black = SDL_MapRGB(shown->format, 0, 0, 0);
    const SDL_Rect bars[] = {{0, 0, shown->w, box.y},
                             {0, box.y + box.h, shown->w, shown->h - box.y - box.h},
                             {0, box.y, box.x, box.h},
                             {box.x + box.w, box.y, shown->w - box.x - box.w, box.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_FillRect(shown, &bar, black);
}

// Which source column and row each pixel of the box shows, kept while the
// sizes stay.
struct NearestMap {
    int fromWidth = 0, fromHeight = 0, toWidth = 0, toHeight = 0;
    std::vector<int> columns, rows;
};
NearestMap nearest;

// The back buffer enlarged into the box, each pixel the nearest source
// pixel: as SDL_BlitScaled does, at a third to a half of its cost on a
// large screen. A row showing the same source row as the one above is a
// copy of it, and a box twice the width doubles each pixel.
void EnlargeNearest(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& box)
{
    NearestMap& map = nearest;
    if (map.fromWidth != from->w || map.fromHeight != from->h || map.toWidth != box.w ||
        map.toHeight != box.h) {
        map = NearestMap{from->w,
                         from->h,
                         box.w,
                         box.h,
                         std::vector<int>(static_cast<size_t>(box.w)),
                         std::vector<int>(static_cast<size_t>(box.h))};
        // The source pixel under each target pixel's centre.
        for (int x = 0; x < box.w; x++)
            map.columns[static_cast<size_t>(x)] = static_cast<int>((2LL * x + 1) * from->w / (2LL * box.w));
        for (int y = 0; y < box.h; y++)
            map.rows[static_cast<size_t>(y)] = static_cast<int>((2LL * y + 1) * from->h / (2LL * box.h));
    }
    const bool doubled = box.w == 2 * from->w;
    const auto rowBytes = static_cast<size_t>(box.w) * 4;
    auto* top = static_cast<Uint8*>(to->pixels) + box.y * to->pitch + box.x * 4;
    for (int y = 0; y < box.h; y++) {
        auto* out = reinterpret_cast<Uint32*>(top + y * to->pitch);
        if (y > 0 && map.rows[static_cast<size_t>(y)] == map.rows[static_cast<size_t>(y) - 1]) {
            std::memcpy(out, top + (y - 1) * to->pitch, rowBytes);
            continue;
        }
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) +
                                                         map.rows[static_cast<size_t>(y)] * from->pitch);
        if (doubled) {
            for (int x = 0; x < from->w; x++) {
                out[2 * x] = in[x];
                out[2 * x + 1] = in[x];
            }
        } else {
            const int* columns = map.columns.data();
            for (int x = 0; x < box.w; x++)
                out[x] = in[columns[x]];
        }
    }
}

// The back buffer through the renderer, letterboxed.
void PresentThroughRenderer()
{
    const SDL_Surface* back = sdlCpu.back;
    SDL_UpdateTexture(shown, nullptr, back->pixels, back->pitch);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(shower, &width, &height);
    const SDL_Rect box = SdlLetterbox(width, height);
    SDL_SetRenderDrawColor(shower, 0, 0, 0, 255);
    SDL_RenderClear(shower);
    SDL_RenderCopy(shower, shown, nullptr, &box);
    SDL_RenderPresent(shower);
}

void Present()
{
    SdlCpuFinishClear();
    if (SdlShowCpuFrame())
        return;
    if (shower) {
        PresentThroughRenderer();
        return;
    }
    // SDL refuses to show a surface it is about to replace (the window was
    // resized); its pixels live until the next SDL_GetWindowSurface.
    if (sdlCpu.drawingInWindow && SDL_UpdateWindowSurface(sdlKit.window) != 0)
        LeaveWindowSurface();
    if (!sdlCpu.drawingInWindow) {
        SDL_Surface* shown = SDL_GetWindowSurface(sdlKit.window);
        if (!shown)
            return;
        SDL_Surface* back = sdlCpu.back;
        SDL_Rect box = SdlLetterbox(shown->w, shown->h);
        FillBars(shown, box);
        if (box.w == back->w && box.h == back->h) {
            SDL_BlitSurface(back, nullptr, shown, &box);
        } else {
            // Smooth when shrinking. Enlarging smoothly costs 6.6 ms a frame
            // at 2560 x 1440 against 1.9 ms for the nearest pixel, too much
            // on a machine that draws on its CPU.
            const bool sameFormat = shown->format->format == back->format->format;
            if (box.w <= back->w && sameFormat)
                SDL_SoftStretchLinear(back, nullptr, shown, &box);
            else if (sameFormat && shown->format->BytesPerPixel == 4)
                EnlargeNearest(back, shown, box);
            else
                SDL_BlitScaled(back, nullptr, shown, &box);
        }
        SDL_UpdateWindowSurface(sdlKit.window);
    }
    ChooseBackBuffer();
}

bool ReadBack(Uint32* argb)
{
    SdlCpuFinishClear();
    const SDL_Surface* back = sdlCpu.back;
    return SDL_ConvertPixels(sdlKit.logicalWidth, sdlKit.logicalHeight, back->format->format, back->pixels,
                             back->pitch, SDL_PIXELFORMAT_ARGB8888, argb, sdlKit.logicalWidth * 4) == 0;
}

// Draws land in the back buffer as they are made.
void Flush() {}

// Pacing on the CPU is the pacer's deadlines alone.
bool SetVsync(bool)
{
    return false;
}

}  // namespace

// A row of the ways of drawing (SdlRendererProbe.cpp).
extern const SdlDrawBackend sdlCpuBackend;
const SdlDrawBackend sdlCpuBackend = {
    .name = "cpu",
    .drawsWithinWork = true,
    .open = Open,
    .close = Close,
    .makeBackBuffer = MakeBackBuffer,
    .pictureDecoded = PictureDecoded,
    .makePictureReady = MakePictureReady,
    .freePicture = FreePicture,
    .takePixelsBack = TakePixelsBack,
    .clear = SdlCpuClear,
    .drawImage = SdlCpuDrawImage,
    .drawTurned = SdlCpuDrawTurned,
    .fillBox = SdlCpuFillBox,
    .targetBack = TargetBack,
    .present = Present,
    .readBack = ReadBack,
    .flush = Flush,
    .windowResized = LeaveWindowSurface,
    .setVsync = SetVsync,
};
