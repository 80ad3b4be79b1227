// The SDL kit's pictures and drawing: PNG files decoded once per file and
// shared by all their handles, plain, turned and faded draws, and boxes.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/Kit.h"
#include "platform/picture/PictureFile.h"
#include "platform/sdl/SdlDrawBackend.h"
#include "platform/sdl/SdlKitState.h"

#ifndef LANEWARDEN_DATA_DIR
#define LANEWARDEN_DATA_DIR "/usr/local/share/lanewarden"
#endif
#ifndef LANEWARDEN_DATA_FROM_BIN
#define LANEWARDEN_DATA_FROM_BIN "../share/lanewarden"
#endif

namespace {

// Relative picture paths ("img/Boss.png") are read from the working
// directory when it has an img/ folder, else from beside the executable,
// else from the installed data folder (found from the executable first, so
// an install under any prefix works), so a launcher finds the pictures.
const std::string& ImageRoot()
{
    if (sdlKit.imageRootChosen)
        return sdlKit.imageRoot;
    sdlKit.imageRootChosen = true;
    std::vector<std::string> roots{""};
    if (char* base = SDL_GetBasePath()) {
        roots.emplace_back(base);
        roots.emplace_back(std::string(base) + LANEWARDEN_DATA_FROM_BIN + "/");
        SDL_free(base);
    }
    roots.emplace_back(std::string(LANEWARDEN_DATA_DIR) + "/");
    for (const std::string& root : roots) {
        std::error_code error;
        if (std::filesystem::is_directory(root + "img", error)) {
            sdlKit.imageRoot = root;
            return sdlKit.imageRoot;
        }
    }
    sdlKit.imageRoot.clear();
    return sdlKit.imageRoot;
}

std::string Resolve(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    return ImageRoot() + path;
}

// No pixel less than fully opaque: such a picture is copied, never blended,
// which gives the same pixels far faster.
bool AllOpaque(const SDL_Surface* argb)
{
    for (int y = 0; y < argb->h; y++) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        for (int x = 0; x < argb->w; x++)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

// The decoded picture as ARGB8888. PNGs with alpha come from SDL_image as
// RGBA bytes; swapping red and blue here is several times quicker than
// SDL's general conversion, which counts at start-up.
SDL_Surface* ToArgb(SDL_Surface* decoded)
{
    if (decoded->format->format != SDL_PIXELFORMAT_ABGR8888)
        return SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, decoded->w, decoded->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!argb)
        return nullptr;
    for (int y = 0; y < decoded->h; y++) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(decoded->pixels) +
                                                           y * decoded->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < decoded->w; x++) {
            const Uint32 p = from[x];
            to[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    return argb;
}

// Readies a picture for the kit's way of drawing (see the backends). False
// if it draws nothing.
bool MakeReady(SdlPicture& picture)
{
    if (picture.ready || !picture.pixels || !sdlKit.started)
        return picture.ready;
    picture.ready = sdlKit.draw->makePictureReady(picture);
    if (!picture.ready)
        std::fprintf(stderr, "lanewarden: picture \"%s\" cannot be drawn: %s\n", picture.path.c_str(),
                     SDL_GetError());
    return picture.ready;
}

// Names a picture the game cannot use, once, in the words every kit uses;
// it then draws nothing and measures 0 x 0.
void Refuse(SdlPicture& picture, const std::string& file, const std::string& reason)
{
    std::fprintf(stderr, "lanewarden: %s\n", PictureNotLoaded(picture.path, file, reason).c_str());
    picture.width = 0;
    picture.height = 0;
}

// Reads and checks one file: its size, and the bytes to decode (empty if
// the file was refused).
SdlPicture Open(const std::string& path, std::vector<unsigned char>* bytes)
{
    SdlPicture picture;
    picture.path = path;
    const std::string file = Resolve(path);
    PictureFile checked = ReadPictureFile(file);
    if (!checked.error.empty()) {
        Refuse(picture, file, checked.error);
        return picture;
    }
    picture.width = checked.width;
    picture.height = checked.height;
    *bytes = std::move(checked.bytes);
    return picture;
}

// The decoder behind SDL_image (libpng) writes its own warnings and errors
// on standard error, where the kit's one line per picture is meant to be
// all. Standard error goes nowhere while a picture decodes; the returned
// descriptor (-1 if nothing changed) puts it back. It is the whole
// process's: decoders on several threads would share one quiet spell, with
// the kit's own lines written after it.
int QuietenStderr()
{
    std::fflush(stderr);
    const int saved = dup(2);
    const int none = open("/dev/null", O_WRONLY);
    const bool quiet = saved >= 0 && none >= 0 && dup2(none, 2) >= 0;
    if (none >= 0)
        close(none);
    if (!quiet && saved >= 0) {
        close(saved);
        return -1;
    }
    return saved;
}

void RestoreStderr(int saved)
{
    if (saved < 0)
        return;
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
}

// Decodes checked bytes into 32-bit ARGB (SDL's fast blending format).
void Decode(SdlPicture& picture, const std::vector<unsigned char>& bytes)
{
    if (bytes.empty())
        return;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    const int stderrSaved = QuietenStderr();
    SDL_Surface* decoded = stream ? IMG_LoadTyped_RW(stream, 1, "PNG") : nullptr;
    RestoreStderr(stderrSaved);
    if (!decoded) {
        Refuse(picture, Resolve(picture.path),
               std::string("cannot be decoded: ") + (stream ? IMG_GetError() : SDL_GetError()));
        return;
    }
    SDL_Surface* argb = ToArgb(decoded);
    SDL_FreeSurface(decoded);
    if (!argb) {
        Refuse(picture, Resolve(picture.path), std::string("cannot be converted: ") + SDL_GetError());
        return;
    }
    picture.pixels = argb;
    picture.width = argb->w;
    picture.height = argb->h;
    picture.opaque = AllOpaque(argb);
}

// The picture of a handle, with its texture made; null if it draws nothing.
SdlPicture* Drawable(ImageHandle image)
{
    if (!sdlKit.started || image < 0 || static_cast<size_t>(image) >= sdlKit.pictureOfHandle.size())
        return nullptr;
    SdlPicture& picture = sdlKit.pictures[static_cast<size_t>(sdlKit.pictureOfHandle[static_cast<size_t>(image)])];
    return MakeReady(picture) ? &picture : nullptr;
}

// The opacity that SetBlend asks for the draws that follow.
int Opacity()
{
    return sdlKit.blendMode == BlendAlpha ? sdlKit.blendOpacity : 255;
}

}  // namespace

void SdlMakePicturesReady()
{
    for (SdlPicture& picture : sdlKit.pictures)
        MakeReady(picture);
}

void SdlFreePictures()
{
    for (SdlPicture& picture : sdlKit.pictures) {
        if (picture.texture)
            SDL_DestroyTexture(picture.texture);
        SDL_FreeSurface(picture.solid);  // before the pixels it shares
        SDL_FreeSurface(picture.premultiplied);
        SDL_FreeSurface(picture.pixels);
    }
    sdlKit.pictures.clear();
    sdlKit.pictureByPath.clear();
    sdlKit.pictureOfHandle.clear();
    sdlKit.imageRootChosen = false;
}

// --- the kit operations ---

ImageHandle LoadImage(const char* path)
{
    const std::string given = path ? path : "";
    auto found = sdlKit.pictureByPath.find(given);
    int index;
    if (found != sdlKit.pictureByPath.end()) {
        index = found->second;
    } else {
        // A file that cannot be read, checked or decoded still makes a
        // picture: it draws nothing and measures 0 x 0.
        index = static_cast<int>(sdlKit.pictures.size());
        std::vector<unsigned char> bytes;
        sdlKit.pictures.push_back(Open(given, &bytes));
        Decode(sdlKit.pictures.back(), bytes);
        sdlKit.pictureByPath.emplace(given, index);
        MakeReady(sdlKit.pictures.back());
    }
    sdlKit.pictureOfHandle.push_back(index);
    return static_cast<ImageHandle>(sdlKit.pictureOfHandle.size() - 1);
}

void GetImageSize(ImageHandle image, int* width, int* height)
{
    int w = 0, h = 0;
    if (image >= 0 && static_cast<size_t>(image) < sdlKit.pictureOfHandle.size()) {
        const SdlPicture& picture = sdlKit.pictures[static_cast<size_t>(sdlKit.pictureOfHandle[static_cast<size_t>(image)])];
        w = picture.width;
        h = picture.height;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void DrawImage(int x, int y, ImageHandle image, bool transparent)
{
    SdlPicture* picture = Drawable(image);
    const int opacity = Opacity();
    if (!picture || opacity <= 0)
        return;
    sdlKit.draw->drawImage(*picture, x, y, transparent, opacity);
}

// Flips mirror the picture first; (cx, cy) is then a point of the mirrored
// picture. Positive angles turn clockwise on screen (y points down).
void DrawImageRotated(int x, int y, int cx, int cy, double scale, double angle,
                      ImageHandle image, bool transparent, bool flipX, bool flipY)
{
    if (angle == 0.0 && scale == 1.0 && !flipX && !flipY) {
        // Unturned and unscaled: a plain draw, far cheaper.
        DrawImage(x - cx, y - cy, image, transparent);
        return;
    }
    SdlPicture* picture = Drawable(image);
    const int opacity = Opacity();
    if (!picture || opacity <= 0 || !(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(angle))
        return;
    sdlKit.draw->drawTurned(*picture, x, y, cx, cy, scale, angle, transparent, flipX, flipY, opacity);
}

void SetBlend(int mode, int param)
{
    sdlKit.blendMode = mode;
    sdlKit.blendOpacity = param < 0 ? 0 : param > 255 ? 255 : param;
}

KitColor MakeColor(int red, int green, int blue)
{
    auto c = [](int v) { return static_cast<KitColor>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(red) << 16) | (c(green) << 8) | c(blue);
}

void FillBox(int x1, int y1, int x2, int y2, KitColor color, bool filled)
{
    const int opacity = Opacity();
    if (!sdlKit.started || x2 <= x1 || y2 <= y1 || opacity <= 0)
        return;
    sdlKit.draw->fillBox(SDL_Rect{x1, y1, x2 - x1, y2 - y1}, color & 0xFFFFFF, opacity, filled);
}
