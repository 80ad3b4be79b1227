// The SDL kit's pictures and drawing: PNG files decoded once per file and
// shared by all their handles, plain, turned and faded draws, and boxes.
// In the browser most files come after the first frame: a draw of one
// still to come waits for it, as a draw waits for its decoding.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Kit.h"
#include "platform/sdl/SdlKit.h"
#include "platform/picture/PictureFile.h"
#include "platform/sdl/core/SdlDataFolder.h"
#include "platform/sdl/pictures/SdlDecoding.h"
#include "platform/sdl/draw/SdlDrawBackend.h"
#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/pictures/SdlPicturesState.h"

SdlPicturesState sdlPictures;

namespace {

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
SdlPicture Open(const std::string& path, std::string* file, std::vector<unsigned char>* bytes)
{
    SdlPicture picture;
    picture.path = path;
    *file = SdlDataFile(SdlData::Pictures, path);
    PictureFile checked = ReadPictureFile(*file);
    if (!checked.error.empty()) {
        Refuse(picture, *file, checked.error);
        return picture;
    }
    picture.width = checked.width;
    picture.height = checked.height;
    *bytes = std::move(checked.bytes);
    return picture;
}

// The index of a handle's picture, or -1.
int PictureOf(ImageHandle image)
{
    if (!sdlKit.started || image < 0 || static_cast<size_t>(image) >= sdlPictures.pictureOfHandle.size())
        return -1;
    return sdlPictures.pictureOfHandle[static_cast<size_t>(image)];
}

// The opacity that SetBlend asks for the draws that follow.
// The way of drawing a picture is decoded for, once the window is open.
const SdlDrawBackend* DecodedFor()
{
    return sdlKit.started ? sdlKit.draw : nullptr;
}

int Opacity()
{
    return sdlPictures.blendMode == BlendAlpha ? sdlPictures.blendOpacity : 255;
}

// One draw of the kit operations, as asked.
struct Draw {
    enum { Image, Turned, Box } kind;
    int picture;       // Image, Turned
    int x, y, cx, cy;  // Box: x, y up to cx, cy
    double scale, angle;
    bool transparent, flipX, flipY;  // Box: `transparent` is filled
    int opacity;
    KitColor color;
};

void DrawNow(const Draw& draw)
{
    if (draw.kind == Draw::Box) {
        sdlKit.draw->fillBox(SDL_Rect{draw.x, draw.y, draw.cx - draw.x, draw.cy - draw.y},
                             draw.color & 0xFFFFFF, draw.opacity, draw.transparent);
        return;
    }
    SdlPicture& picture = sdlPictures.pictures[static_cast<size_t>(draw.picture)];
    if (!MakeReady(picture))
        return;
    if (draw.kind == Draw::Image)
        sdlKit.draw->drawImage(picture, draw.x, draw.y, draw.transparent, draw.opacity);
    else
        sdlKit.draw->drawTurned(picture, draw.x, draw.y, draw.cx, draw.cy, draw.scale, draw.angle,
                                draw.transparent, draw.flipX, draw.flipY, draw.opacity);
}

// Pictures whose files are still to come (the browser fetches all but the
// title's after the first frame). The game got their size from the build's
// index at LoadImage; once a file comes it is checked, against that size
// too, and queued for decoding like any other. One that never comes, or
// comes wrong, keeps that size and draws nothing.
std::vector<int> toCome;
SdlLaterFilesWatch laterFiles;

bool Coming(int picture)
{
    return std::find(toCome.begin(), toCome.end(), picture) != toCome.end();
}

void TakeArrivals()
{
    if (toCome.empty() || !laterFiles.changed())
        return;
    for (auto next = toCome.begin(); next != toCome.end();) {
        SdlPicture& picture = sdlPictures.pictures[static_cast<size_t>(*next)];
        const SdlFileState state = SdlLaterFile(picture.path);
        if (state == SdlFileState::ToCome) {
            ++next;
            continue;
        }
        const std::string file = SdlDataFile(SdlData::Pictures, picture.path);
        PictureFile checked;
        if (state == SdlFileState::GivenUp)
            checked.error = "it never came from the web server";
        else
            checked = ReadPictureFile(file);
        if (checked.error.empty() && (checked.width != picture.width || checked.height != picture.height))
            checked.error = "it came as " + std::to_string(checked.width) + " x " +
                            std::to_string(checked.height) + ", not the " + std::to_string(picture.width) +
                            " x " + std::to_string(picture.height) + " of the build's index";
        if (checked.error.empty())
            SdlDecodeLater(*next, file, std::move(checked.bytes), DecodedFor());
        else
            std::fprintf(stderr, "lanewarden: %s\n",
                         PictureNotLoaded(picture.path, file, checked.error).c_str());
        next = toCome.erase(next);
    }
}

// Draws of a frame that needs a picture still being decoded, or whose file
// is still to come: from the first such draw on, every draw of the frame
// is held, in order, until the frame is shown, when all the pictures it
// needs are decoded at once, on every core, and the draws made.
std::vector<Draw> held;

void DrawOrHold(const Draw& draw)
{
    if (held.empty() &&
        (draw.kind == Draw::Box || (!Coming(draw.picture) && !SdlDecodePending(draw.picture))))
        DrawNow(draw);
    else
        held.push_back(draw);
}

}  // namespace

void SdlDrawHeld()
{
    if (held.empty())
        return;
    std::vector<int> needed;
    for (const Draw& draw : held)
        if (draw.kind != Draw::Box && std::find(needed.begin(), needed.end(), draw.picture) == needed.end())
            needed.push_back(draw.picture);
    // WAITS (the browser): for the files of the pictures this frame needs
    // that are still to come. The game's logic never knows; its frame is
    // only shown later, and the pace starts afresh from there.
    TakeArrivals();
    std::vector<std::string> waitFor;
    for (int picture : needed)
        if (Coming(picture))
            waitFor.push_back(sdlPictures.pictures[static_cast<size_t>(picture)].path);
    if (!waitFor.empty()) {
        // Each picture is decoded once its file is here, while the others
        // are still on their way (the title's, before the first frame).
        const auto decodeWhatCame = [&needed] {
            TakeArrivals();
            std::vector<int> here;
            for (int picture : needed)
                if (!Coming(picture))
                    here.push_back(picture);
            SdlDecodeNow(here);
        };
        decodeWhatCame();
        SdlWaitForLaterFiles(waitFor, decodeWhatCame);
        TakeArrivals();
        SdlRestartPacing();
    }
    SdlDecodeNow(needed);
    for (const Draw& draw : held)
        DrawNow(draw);
    held.clear();
}

void SdlPicturesFrame()
{
    TakeArrivals();
    if (sdlPictures.drawing != sdlPictures.shown) {
        sdlPictures.shown = sdlPictures.drawing;
        SdlPublishShownPictures(sdlPictures.shown);
    }
    sdlPictures.drawing.clear();
}

void SdlDropHeld()
{
    held.clear();
}

void SdlMakePicturesReady()
{
    for (SdlPicture& picture : sdlPictures.pictures)
        MakeReady(picture);
}

void SdlCurrentBlend(int* mode, int* opacity)
{
    *mode = sdlPictures.blendMode;
    *opacity = sdlPictures.blendOpacity;
}

int SdlKitPictureFileCount()
{
    return static_cast<int>(sdlPictures.pictures.size());
}

bool SdlKitAllPicturesDecoded()
{
    return std::all_of(sdlPictures.pictures.begin(), sdlPictures.pictures.end(),
                       [](const SdlPicture& picture) { return picture.pixels || picture.ready; });
}

void SdlFreePictures()
{
    held.clear();
    toCome.clear();
    laterFiles = {};
    sdlPictures.drawing.clear();
    sdlPictures.shown.clear();
    SdlDecodeStop();
    for (SdlPicture& picture : sdlPictures.pictures) {
        if (sdlKit.draw)
            sdlKit.draw->freePicture(picture);
        SDL_FreeSurface(picture.pixels);
    }
    sdlPictures.pictures.clear();
    sdlPictures.pictureByPath.clear();
    sdlPictures.pictureOfHandle.clear();
}

// --- the kit operations ---

ImageHandle LoadImage(const char* path)
{
    const std::string given = path ? path : "";
    auto found = sdlPictures.pictureByPath.find(given);
    int index;
    if (found != sdlPictures.pictureByPath.end()) {
        index = found->second;
    } else {
        // A file that cannot be read or checked still makes a picture: it
        // draws nothing and measures 0 x 0. One that passes has its size
        // now and its pixels once decoded (the CPU's runs found then too).
        // One still to come has the size the build's index gives.
        index = static_cast<int>(sdlPictures.pictures.size());
        SdlPicture coming;
        if (SdlLaterFile(given, &coming.width, &coming.height) == SdlFileState::ToCome) {
            coming.path = given;
            sdlPictures.pictures.push_back(std::move(coming));
            toCome.push_back(index);
        } else {
            std::string file;
            std::vector<unsigned char> bytes;
            sdlPictures.pictures.push_back(Open(given, &file, &bytes));
            if (!bytes.empty())
                SdlDecodeLater(index, file, std::move(bytes), DecodedFor());
        }
        sdlPictures.pictures.back().watched = SdlPageWatches(given);
        sdlPictures.pictureByPath.emplace(given, index);
    }
    sdlPictures.pictureOfHandle.push_back(index);
    return static_cast<ImageHandle>(sdlPictures.pictureOfHandle.size() - 1);
}

void GetImageSize(ImageHandle image, int* width, int* height)
{
    int w = 0, h = 0;
    if (image >= 0 && static_cast<size_t>(image) < sdlPictures.pictureOfHandle.size()) {
        const SdlPicture& picture = sdlPictures.pictures[static_cast<size_t>(
            sdlPictures.pictureOfHandle[static_cast<size_t>(image)])];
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
    const int picture = PictureOf(image);
    const int opacity = Opacity();
    if (picture < 0 || opacity <= 0)
        return;
    if (sdlPictures.pictures[static_cast<size_t>(picture)].watched)
        sdlPictures.drawing.push_back({picture, x, y, opacity});
    DrawOrHold(Draw{Draw::Image, picture, x, y, 0, 0, 1.0, 0.0, transparent, false, false, opacity, 0});
}

// Flips mirror the picture first; (cx, cy) is then a point of the mirrored
// picture. Positive angles turn clockwise on screen (y points down).
void DrawImageRotated(int x, int y, int cx, int cy, double scale, double angle, ImageHandle image,
                      bool transparent, bool flipX, bool flipY)
{
    if (angle == 0.0 && scale == 1.0 && !flipX && !flipY) {
        // Unturned and unscaled: a plain draw, far cheaper.
        DrawImage(x - cx, y - cy, image, transparent);
        return;
    }
    const int picture = PictureOf(image);
    const int opacity = Opacity();
    if (picture < 0 || opacity <= 0 || !(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(angle))
        return;
    DrawOrHold(
        Draw{Draw::Turned, picture, x, y, cx, cy, scale, angle, transparent, flipX, flipY, opacity, 0});
}

void SetBlend(int mode, int param)
{
    sdlPictures.blendMode = mode;
    sdlPictures.blendOpacity = param < 0 ? 0 : param > 255 ? 255 : param;
}

void FillBox(int x1, int y1, int x2, int y2, KitColor color, bool filled)
{
    const int opacity = Opacity();
    if (!sdlKit.started || x2 <= x1 || y2 <= y1 || opacity <= 0)
        return;
    DrawOrHold(Draw{Draw::Box, -1, x1, y1, x2, y2, 1.0, 0.0, filled, false, false, opacity, color});
}
