// The pictures in img/, checked as the game will use them: every file it
// loads is there, decodes as PNG, and has the size its geometry is built on
// (hit circles, lanes, where shots leave the ship, where digits land); the
// scrolling layers tile without a seam; the frame covers what it must.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/picture/PictureFile.h"

#ifndef LANEWARDEN_SOURCE_DIR
#define LANEWARDEN_SOURCE_DIR "."
#endif

namespace {

enum class Tile { None, Sideways, Upward };  // Upward: bottom row joins the top row
enum class Look {
    Overlay,  // drawn over something: see-through at its top-left corner
    Opaque,   // every pixel opaque
    Frame,    // opaque above y 150 and from y 930 down, clear between
};

struct Picture {
    const char* name;
    int width;
    int height;
    Tile tile;
    Look look;
};

// Every picture the game and the kit load, with the size they are built around.
constexpr Picture kPictures[] = {
    {"PlayerMode1", 140, 64, Tile::None, Look::Overlay},
    {"PlayerMode2", 140, 64, Tile::None, Look::Overlay},
    {"PlayerMode3", 140, 64, Tile::None, Look::Overlay},
    {"BlackOut", 180, 80, Tile::None, Look::Overlay},
    {"LostLife", 50, 50, Tile::None, Look::Overlay},
    {"RapidShot", 44, 32, Tile::None, Look::Overlay},
    {"PenetrateShot", 44, 32, Tile::None, Look::Overlay},
    {"MissileShot", 44, 32, Tile::None, Look::Overlay},
    {"Enemy1", 96, 96, Tile::None, Look::Overlay},
    {"Enemy1Damaged", 96, 96, Tile::None, Look::Overlay},
    {"Enemy2", 72, 72, Tile::None, Look::Overlay},
    {"Enemy2Damaged", 72, 72, Tile::None, Look::Overlay},
    {"Enemy3", 144, 144, Tile::None, Look::Overlay},
    {"Enemy3Damaged", 144, 144, Tile::None, Look::Overlay},
    {"Enemy4", 76, 76, Tile::None, Look::Overlay},
    {"Enemy4Damaged", 76, 76, Tile::None, Look::Overlay},
    {"Warning", 1920, 1080, Tile::None, Look::Overlay},
    {"Endurance", 100, 110, Tile::None, Look::Overlay},
    {"LostEndurance1", 100, 110, Tile::None, Look::Overlay},
    {"LostEndurance2", 100, 110, Tile::None, Look::Overlay},
    {"LostEndurance3", 100, 110, Tile::None, Look::Overlay},
    {"LostEndurance4", 100, 110, Tile::None, Look::Overlay},
    {"LostEndurance5", 100, 110, Tile::None, Look::Overlay},
    {"LostEndurance6", 100, 110, Tile::None, Look::Overlay},
    {"Boss", 400, 360, Tile::None, Look::Overlay},
    {"BossDamaged", 400, 360, Tile::None, Look::Overlay},
    {"BossShot", 32, 32, Tile::None, Look::Overlay},
    {"Title", 1920, 1080, Tile::Sideways, Look::Opaque},
    {"TitleText", 1500, 480, Tile::None, Look::Overlay},
    {"TitleStar1", 1920, 1080, Tile::Sideways, Look::Overlay},
    {"TitleStar2", 1920, 1080, Tile::Sideways, Look::Overlay},
    {"Star1", 1920, 780, Tile::Sideways, Look::Overlay},
    {"Star2", 1920, 780, Tile::Sideways, Look::Overlay},
    {"Caution", 50, 780, Tile::Upward, Look::Overlay},
    {"MapFrame", 1920, 1080, Tile::None, Look::Frame},
    {"Result", 1920, 1080, Tile::None, Look::Overlay},
    {"Paused", 1920, 1080, Tile::None, Look::Overlay},  // the kit's own, over a paused frame
    {"Icon", 64, 64, Tile::None, Look::Overlay},        // the kit's own, the window's icon
    {"0", 60, 90, Tile::None, Look::Overlay},
    {"1", 60, 90, Tile::None, Look::Overlay},
    {"2", 60, 90, Tile::None, Look::Overlay},
    {"3", 60, 90, Tile::None, Look::Overlay},
    {"4", 60, 90, Tile::None, Look::Overlay},
    {"5", 60, 90, Tile::None, Look::Overlay},
    {"6", 60, 90, Tile::None, Look::Overlay},
    {"7", 60, 90, Tile::None, Look::Overlay},
    {"8", 60, 90, Tile::None, Look::Overlay},
    {"9", 60, 90, Tile::None, Look::Overlay},
};

std::string pathOf(const char* name)
{
    return std::string(LANEWARDEN_SOURCE_DIR) + "/img/" + name + ".png";
}

struct Rgba {
    int r, g, b, a;
};

// A decoded picture as straight RGBA, kept for pixel reads.
class Pixels {
public:
    explicit Pixels(SDL_Surface* loaded)
    {
        if (loaded == nullptr)
            return;
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    ~Pixels() { SDL_FreeSurface(surface_); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Rgba at(int x, int y) const
    {
        const auto* p = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// How far apart two pixels look once drawn: colours weighted by their alpha,
// so fully transparent pixels of any colour are equal.
int difference(Rgba p, Rgba q)
{
    auto channel = [](int c, int a) { return c * a / 255; };
    return std::max({std::abs(channel(p.r, p.a) - channel(q.r, q.a)),
                     std::abs(channel(p.g, p.a) - channel(q.g, q.a)),
                     std::abs(channel(p.b, p.a) - channel(q.b, q.a)), std::abs(p.a - q.a)});
}

// A line of pixels across the picture: column `i` for sideways tiling, row
// `i` for upward tiling.
Rgba pixelOnLine(const Pixels& pixels, Tile tile, int i, int along)
{
    return tile == Tile::Sideways ? pixels.at(i, along) : pixels.at(along, i);
}

// Sum of differences between two lines: how visible the step from one to
// the other is.
long lineStep(const Pixels& pixels, Tile tile, int first, int second)
{
    const int length = tile == Tile::Sideways ? pixels.height() : pixels.width();
    long sum = 0;
    for (int along = 0; along < length; ++along) {
        sum += difference(pixelOnLine(pixels, tile, first, along), pixelOnLine(pixels, tile, second, along));
    }
    return sum;
}

class ImagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG) << IMG_GetError();
    }
};

TEST_F(ImagesTest, EveryPictureIsAPngOfItsSize)
{
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(pathOf(picture.name));
        SDL_RWops* file = SDL_RWFromFile(pathOf(picture.name).c_str(), "rb");
        ASSERT_NE(file, nullptr) << "missing: " << SDL_GetError();
        EXPECT_TRUE(IMG_isPNG(file)) << "not a PNG file";
        Pixels pixels(IMG_LoadPNG_RW(file));
        SDL_RWclose(file);
        ASSERT_TRUE(pixels.ok()) << "does not decode: " << IMG_GetError();
        EXPECT_EQ(pixels.width(), picture.width);
        EXPECT_EQ(pixels.height(), picture.height);
        // The game's own reader passes it whole, at the same size.
        const PictureFile checked = ReadPictureFile(pathOf(picture.name));
        EXPECT_EQ(checked.error, "");
        EXPECT_EQ(checked.width, picture.width);
        EXPECT_EQ(checked.height, picture.height);
    }
}

// The layers that scroll are drawn as two copies, end to end. The step from
// the last line to the first must look like any step inside the picture
// (anti-aliased edges included), and nothing visible may end at one edge
// without going on at the other, as a star cut in half would.
TEST_F(ImagesTest, ScrollingLayersTileWithoutASeam)
{
    for (const Picture& picture : kPictures) {
        if (picture.tile == Tile::None)
            continue;
        SCOPED_TRACE(picture.name);
        Pixels pixels(IMG_Load(pathOf(picture.name).c_str()));
        ASSERT_TRUE(pixels.ok()) << IMG_GetError();
        const Tile tile = picture.tile;
        const int lines = tile == Tile::Sideways ? pixels.width() : pixels.height();
        const int length = tile == Tile::Sideways ? pixels.height() : pixels.width();

        long largestInside = 0;
        for (int i = 0; i + 1 < lines; ++i) {
            largestInside = std::max(largestInside, lineStep(pixels, tile, i, i + 1));
        }
        const long seam = lineStep(pixels, tile, lines - 1, 0);
        // A little slack for rounding: one level per pixel of the line.
        EXPECT_LE(seam, largestInside + length) << "the seam shows more than any step inside";

        int cut = 0;
        int firstCut = -1;
        for (int along = 0; along < length; ++along) {
            for (const auto& [from, to] : {std::pair{lines - 1, 0}, std::pair{0, lines - 1}}) {
                if (pixelOnLine(pixels, tile, from, along).a < 64)
                    continue;
                bool goesOn = false;
                for (int d = -1; d <= 1; ++d) {
                    const int next = along + d;
                    goesOn |= next >= 0 && next < length && pixelOnLine(pixels, tile, to, next).a > 0;
                }
                if (!goesOn && cut++ == 0)
                    firstCut = along;
            }
        }
        EXPECT_EQ(cut, 0) << "something visible stops at the seam, first at " << firstCut;
    }
}

TEST_F(ImagesTest, PicturesAreOpaqueOrClearWhereTheyAreDrawnOver)
{
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        Pixels pixels(IMG_Load(pathOf(picture.name).c_str()));
        ASSERT_TRUE(pixels.ok()) << IMG_GetError();
        switch (picture.look) {
        case Look::Overlay:
            EXPECT_LT(pixels.at(0, 0).a, 255) << "drawn over the field, yet opaque at its corner";
            break;
        case Look::Opaque: {
            int seeThrough = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    seeThrough += pixels.at(x, y).a < 255;
            EXPECT_EQ(seeThrough, 0);
            break;
        }
        case Look::Frame: {
            // The panels hide what scrolls beneath them; the lane shows it all.
            int wrong = 0;
            for (int y = 0; y < pixels.height(); ++y) {
                const bool panel = y < 150 || y >= 930;
                for (int x = 0; x < pixels.width(); ++x) {
                    const int a = pixels.at(x, y).a;
                    wrong += panel ? a != 255 : a != 0;
                }
            }
            EXPECT_EQ(wrong, 0);
            break;
        }
        }
    }
}

// Where the game's hit circles sit in each picture (picture coordinates).
struct HitArea {
    const char* name;
    float cx, cy, r;
};

constexpr HitArea kHitAreas[] = {
    {"PlayerMode1", 70, 32, 30},    {"PlayerMode2", 70, 32, 30},   {"PlayerMode3", 70, 32, 30},
    {"RapidShot", 22, 16, 10},      {"PenetrateShot", 22, 16, 10}, {"MissileShot", 22, 16, 10},
    {"Enemy1", 48, 48, 45},         {"Enemy1Damaged", 48, 48, 45}, {"Enemy2", 36, 36, 33},
    {"Enemy2Damaged", 36, 36, 33},  {"Enemy3", 72, 72, 69},        {"Enemy3Damaged", 72, 72, 69},
    {"Enemy4", 38, 38, 35},         {"Enemy4Damaged", 38, 38, 35}, {"Boss", 200, 180, 177},
    {"BossDamaged", 200, 180, 177}, {"BossShot", 16, 16, 12},
};

// What the player sees should be what gets hit: the picture's visible mass
// is centred on the hit circle, and most of the circle is covered.
TEST_F(ImagesTest, HitCirclesMatchWhatIsDrawn)
{
    for (const HitArea& area : kHitAreas) {
        SCOPED_TRACE(area.name);
        Pixels pixels(IMG_Load(pathOf(area.name).c_str()));
        ASSERT_TRUE(pixels.ok()) << IMG_GetError();
        double mass = 0, sumX = 0, sumY = 0;
        int inside = 0, covered = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const double a = pixels.at(x, y).a / 255.0;
                mass += a;
                sumX += a * (x + 0.5);
                sumY += a * (y + 0.5);
                const double dx = x + 0.5 - area.cx, dy = y + 0.5 - area.cy;
                if (dx * dx + dy * dy < area.r * area.r) {
                    ++inside;
                    covered += a >= 0.25;
                }
            }
        }
        ASSERT_GT(mass, 0.0) << "nothing drawn";
        EXPECT_NEAR(sumX / mass, area.cx, area.r / 4) << "drawn off its hit circle";
        EXPECT_NEAR(sumY / mass, area.cy, area.r / 4) << "drawn off its hit circle";
        EXPECT_GE(double(covered) / inside, 0.5) << "hit where nothing is drawn";
    }
}

// The boss's shots start at (32, 196) of its picture: its cannon's muzzle
// glows there.
TEST_F(ImagesTest, BossShotsLeaveFromTheMuzzle)
{
    for (const char* name : {"Boss", "BossDamaged"}) {
        SCOPED_TRACE(name);
        Pixels pixels(IMG_Load(pathOf(name).c_str()));
        ASSERT_TRUE(pixels.ok()) << IMG_GetError();
        const Rgba muzzle = pixels.at(32, 196);
        EXPECT_EQ(muzzle.a, 255);
        EXPECT_GT(muzzle.r + muzzle.g + muzzle.b, 600) << "no glowing muzzle there";
    }
}

}  // namespace
