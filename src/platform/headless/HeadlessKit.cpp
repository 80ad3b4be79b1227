/*
 * Implements the kit without a window: one global record stores what the game asks for and
 * supplies what it reads. Draw calls gather in a list with the blend state of the moment, and
 * FlipScreen makes that list the shown frame. A picture handle is an index into the list of loaded
 * names, through which its file and size are found. Keys, random numbers and the stopping point
 * come from the same record, so a caller can script a run.
 */
#include "platform/headless/HeadlessKit.h"

#include <cstring>

#include "platform/picture/PictureFile.h"

HeadlessKit headlessKit;

// The fresh record also forgets the loaded names, so handles taken earlier must not be used after
// it.
void HeadlessKit::reset()
{
    *this = HeadlessKit{};
}

void HeadlessKit::releaseAll()
{
    std::memset(keys, 0, sizeof keys);
}

const std::string& HeadlessKit::fileOf(ImageHandle image) const
{
    static const std::string none;
    if (image < 0 || static_cast<size_t>(image) >= loaded.size())
        return none;
    return loaded[static_cast<size_t>(image)];
}

std::vector<DrawCall> HeadlessKit::shownOf(const std::string& file) const
{
    std::vector<DrawCall> out;
    for (const DrawCall& d : shown)
        if (d.file == file)
            out.push_back(d);
    return out;
}

std::vector<std::string> HeadlessKit::readSizes(const std::string& dir)
{
    std::vector<std::string> unreadable;
    for (const std::string& given : loaded) {
        if (given.empty() || sizes.count(given))
            continue;
        // With dir "pics", img/Enemy1.png is read from pics/Enemy1.png, while sizes stays keyed by
        // the full name GetImageSize looks up.
        const std::string name = given.compare(0, 4, "img/") == 0 ? given.substr(4) : given;
        const std::string path = dir + "/" + name;
        const PictureFile picture = ReadPictureFile(path);
        if (!picture.error.empty()) {
            unreadable.push_back(path);
            pictureErrors.push_back(PictureNotLoaded(given, path, picture.error));
        }
        // An unreadable picture gets an entry too, with whatever size the reader gave, so a
        // repeated name is not reported twice.
        sizes[given] = {picture.width, picture.height};
    }
    return unreadable;
}

// --- the kit operations ---

void SetWindowed(bool windowed)
{
    headlessKit.windowed = windowed;
}

int InitKit()
{
    headlessKit.initialised = true;
    return 0;
}

void SetDrawTargetBack() {}

int SetScreenMode(int width, int height, int, int)
{
    headlessKit.screenWidth = width;
    headlessKit.screenHeight = height;
    return 0;
}

int PumpMessages()
{
    HeadlessKit& k = headlessKit;
    if (k.ended)
        return -1;
    // With a limit of 3, the first call after the third flip returns -1; a negative limit never
    // stops the run.
    if (k.stopAfterFrames >= 0 && k.frames >= k.stopAfterFrames)
        return -1;
    return 0;
}

void ClearScreen()
{
    headlessKit.clears++;
}

int FlipScreen()
{
    HeadlessKit& k = headlessKit;
    if (k.ended)
        return -1;
    k.frames++;
    // The swap comes before the hook, so onFlip finds the finished frame in shown and an empty
    // list for the next.
    k.shown.swap(k.drawing);
    k.drawing.clear();
    if (k.onFlip)
        k.onFlip(k.frames);
    return 0;
}

void EndKit()
{
    headlessKit.ended = true;
}

ImageHandle LoadImage(const char* path)
{
    headlessKit.loaded.emplace_back(path);
    return static_cast<ImageHandle>(headlessKit.loaded.size() - 1);
}

void GetImageSize(ImageHandle image, int* width, int* height)
{
    const HeadlessKit& k = headlessKit;
    const std::string& file = k.fileOf(image);
    auto it = k.sizes.find(file);
    if (it != k.sizes.end()) {
        *width = it->second.first;
        *height = it->second.second;
        return;
    }
    *width = k.defaultSize.first;
    *height = k.defaultSize.second;
}

static void Record(DrawCall d)
{
    HeadlessKit& k = headlessKit;
    if (!k.recordDraws)
        return;
    // Copied now, since a later SetBlend must not alter calls already recorded.
    d.blendMode = k.blendMode;
    d.blendParam = k.blendParam;
    if (d.kind != DrawCall::Box)
        d.file = k.fileOf(d.image);
    k.drawing.push_back(std::move(d));
}

void DrawImage(int x, int y, ImageHandle image, bool transparent)
{
    DrawCall d;
    d.kind = DrawCall::Image;
    d.image = image;
    d.x = x;
    d.y = y;
    d.transparent = transparent;
    Record(std::move(d));
}

void DrawImageRotated(int x, int y, int cx, int cy, double scale, double angle, ImageHandle image,
                      bool transparent, bool, bool)
{
    DrawCall d;
    d.kind = DrawCall::Rotated;
    d.image = image;
    d.x = x;
    d.y = y;
    d.cx = cx;
    d.cy = cy;
    d.scale = scale;
    d.angle = angle;
    d.transparent = transparent;
    Record(std::move(d));
}

void SetBlend(int mode, int param)
{
    headlessKit.blendMode = mode;
    headlessKit.blendParam = param;
}

void FillBox(int x1, int y1, int x2, int y2, KitColor color, bool filled)
{
    DrawCall d;
    d.kind = DrawCall::Box;
    d.x = x1;
    d.y = y1;
    d.x2 = x2;
    d.y2 = y2;
    d.color = color;
    d.filled = filled;
    Record(std::move(d));
}

int IsKeyDown(int keyCode)
{
    if (keyCode < 0 || keyCode > 255)
        return 0;
    return headlessKit.keys[keyCode] ? 1 : 0;
}

// No player pauses a headless run; the game's word is kept for tests.
void SetPauseAllowed(bool allowed)
{
    headlessKit.pauseAllowed = allowed;
}

int RandomUpTo(int n)
{
    HeadlessKit& k = headlessKit;
    if (k.recordRandomCalls)
        k.randomCalls.push_back(n);
    if (!k.randomScript.empty()) {
        // The k-th call answers the k-th number, whatever n is.
        uint32_t v = k.randomScript[k.randomNext % k.randomScript.size()];
        k.randomNext++;
        // With a script of 5 and 8, RandomUpTo(1) gives 5 % 2 = 1, RandomUpTo(700) then gives 8,
        // and a third call starts over at 5.
        return n <= 0 ? 0 : static_cast<int>(v % (static_cast<uint32_t>(n) + 1));
    }
    // Leaves the generator where it was, whereas a scripted call spends a number even for such n.
    if (n <= 0)
        return 0;
    // mt19937's numbers are the same in every standard library, but
    // uniform_int_distribution's mapping of them is not (libc++, which the
    // browser build uses, differs from libstdc++): this one is the same
    // everywhere, and as even (draws in the uneven top end are redrawn).
    const uint32_t range = static_cast<uint32_t>(n) + 1;
    // Unsigned wrap-around makes 0u - range equal 2^32 - range. For n = 2, range is 3 and uneven
    // is 1: only a raw 0 is redrawn, and the other 4294967295 values split evenly into three.
    const uint32_t uneven = (0u - range) % range;  // 2^32 mod range
    uint32_t v;
    do
        v = static_cast<uint32_t>(k.generator());
    while (v < uneven);
    return static_cast<int>(v % range);
}
