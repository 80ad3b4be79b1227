// Pictures in the real SDL kit: loading real PNG files, and what drawing
// them puts into the back buffer.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <fstream>
#include <iostream>
#include <set>

#include "support/PictureCases.h"
#include "platform/sdl/core/SdlDataFolder.h"
#include "platform/sdl/SdlKit.h"
#include "kit/SdlKitFixture.h"

namespace {

constexpr Rgb Black{0, 0, 0};
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Blue{0, 0, 255};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Grey{50, 50, 50};

class KitPictureTest : public SdlKitTest {
protected:
    void SetUp() override
    {
        // A kit that did not start has no folder to write into yet.
        ASSERT_NO_FATAL_FAILURE(SdlKitTest::SetUp());
        if (IsSkipped())
            return;
        // 40 x 20, opaque: left half red, right half blue.
        halves = LoadImage(writePng("halves.png", 40, 20, [](int x, int) {
                               return x < 20 ? 0xFFFF0000u : 0xFF0000FFu;
                           }).c_str());
        // 20 x 20: rows 0-9 opaque green, 10-14 half-transparent red,
        // 15-19 fully transparent white.
        cutout = LoadImage(writePng("cutout.png", 20, 20, [](int, int y) {
                               return y < 10 ? 0xFF00FF00u : y < 15 ? 0x80FF0000u : 0x00FFFFFFu;
                           }).c_str());
        ClearScreen();
    }

    ImageHandle halves = -1, cutout = -1;
};

// --- loading ---

TEST_F(KitPictureTest, EveryLoadIsADistinctHandleAndOneFileIsDecodedOnce)
{
    const std::string good = writePng("good.png", 7, 3, [](int, int) { return 0xFF102030u; });
    const std::string missing = (dir / "missing.png").string();
    const std::string broken = (dir / "broken.png").string();
    std::ofstream(broken) << "not a picture";

    struct Case {
        std::string path;
        int width, height;
        bool warned;
    };
    const Case cases[] = {{good, 7, 3, false}, {missing, 0, 0, true}, {broken, 0, 0, true}};

    std::set<ImageHandle> handles{halves, cutout};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int decodedBefore = SdlKitPictureFileCount();
        ::testing::internal::CaptureStderr();
        const ImageHandle first = LoadImage(c.path.c_str());
        const ImageHandle second = LoadImage(c.path.c_str());
        const std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_TRUE(handles.insert(first).second);
        EXPECT_TRUE(handles.insert(second).second);
        EXPECT_EQ(SdlKitPictureFileCount(), decodedBefore + 1);
        for (ImageHandle h : {first, second}) {
            int w = -1, h2 = -1;
            GetImageSize(h, &w, &h2);
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h2, c.height);
        }
        if (c.warned) {
            // One line for the file, naming it, however often it is loaded.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find(c.path), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST_F(KitPictureTest, MissingFileSaysWhyAndDrawsNothing)
{
    ::testing::internal::CaptureStderr();
    const ImageHandle missing = LoadImage((dir / "nowhere.png").string().c_str());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No such file"), std::string::npos) << err;

    FillBox(0, 0, 100, 100, MakeColor(50, 50, 50), true);
    DrawImage(10, 10, missing, true);
    DrawImageRotated(50, 50, 0, 0, 1.0, 1.0, missing, true, false, false);
    DrawImage(10, 10, 12345, true);  // never loaded
    readBack();
    for (int p : {0, 10, 30, 50, 99})
        EXPECT_TRUE(Near(pixel(p, p), Grey)) << p;
}

// Paths reach the kit as UTF-8, as SDL gives them; Windows would read a
// narrow path in its code page and find no such folder.
TEST_F(KitPictureTest, FoldersNamedInAnyScriptAreReadAndNamedAsTheyAre)
{
    const auto utf8 = [](const std::filesystem::path& path) {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    };
    for (const std::u8string name : {u8"Jörg Spiele", u8"游戏", u8"ゲーム"}) {
        const std::filesystem::path folder = dir / name;
        SCOPED_TRACE(utf8(folder));
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        std::ofstream(folder / "good.png", std::ios::binary) << picture_cases::Rgba(7, 3);
        const std::string good = utf8(folder / "good.png");
        const std::string missing = utf8(folder / "missing.png");

        ::testing::internal::CaptureStderr();
        const ImageHandle image = LoadImage(good.c_str());
        LoadImage(missing.c_str());
        const std::string err = ::testing::internal::GetCapturedStderr();

        int width = -1, height = -1;
        GetImageSize(image, &width, &height);
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 3);
        EXPECT_EQ(err, "lanewarden: picture \"" + missing + "\" not loaded: No such file or directory\n");
        ClearScreen();
        DrawImage(10, 10, image, false);
        readBack();
        EXPECT_TRUE(Near(pixel(12, 11), Rgb{0x33, 0x66, 0xCC}, 1));
    }
}

// The shared table of good and broken files: each loads at its size and
// draws its colours, or is 0 x 0, draws nothing and is named in exactly one
// line (the decoder says nothing of its own), in the words every kit uses.
// One window for the whole table: window tests take the display in turn.
TEST_F(KitPictureTest, TheTableOfFilesLoadsAtItsSizesOrIsOneLineAndNothing)
{
    for (const picture_cases::PictureCase& c : picture_cases::Cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / (std::string(c.name) + ".png")).string();
        std::string untried = c.make(path, 7, 5);
        if (untried.empty())
            untried = picture_cases::Untestable(c, path);
        if (!untried.empty()) {
            std::cout << "[   NOTE   ] " << c.name << " not tried: " << untried << "\n";
            continue;
        }

        ::testing::internal::CaptureStderr();
        const ImageHandle image = LoadImage(path.c_str());
        const std::string err = ::testing::internal::GetCapturedStderr();
        int width = -1, height = -1;
        GetImageSize(image, &width, &height);

        ClearScreen();
        FillBox(0, 0, 100, 100, MakeColor(50, 50, 50), true);
        DrawImage(10, 10, image, true);
        DrawImageRotated(60, 60, 0, 0, 2.0, 0.5, image, true, false, false);
        readBack();
        if (c.reason.empty()) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(width, 7);
            EXPECT_EQ(height, 5);
            const Rgb colour{static_cast<int>(c.overGrey >> 16), static_cast<int>((c.overGrey >> 8) & 255),
                             static_cast<int>(c.overGrey & 255)};
            for (const auto& [x, y] : {std::pair{10, 10}, {16, 14}, {13, 12}})
                EXPECT_TRUE(Near(pixel(x, y), colour, 1)) << x << ", " << y;
            EXPECT_TRUE(Near(pixel(17, 12), Grey));
            EXPECT_TRUE(Near(pixel(13, 15), Grey));
        } else {
            EXPECT_EQ(width, 0);
            EXPECT_EQ(height, 0);
            EXPECT_EQ(err, "lanewarden: picture \"" + path + "\" not loaded: " + c.reason + "\n");
            for (int p : {10, 13, 60, 64})
                EXPECT_TRUE(Near(pixel(p, p), Grey)) << p;
        }
    }
}

// What only the decoder can find (compressed data that does not inflate,
// under good checksums), and a chunk one decoder only warns about while
// another refuses the file: the kit's one line, never the decoder's own.
// Pictures are decoded once a frame needs them, so damage only decoding
// finds is named then, and the picture keeps its header's size, as in the
// headless kit, which does not decode; it draws nothing.
TEST_F(KitPictureTest, TheDecoderNeverWritesItsOwnLines)
{
    using namespace picture_cases;
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
        const char* loading;  // how the line at load starts after the path; "" = no line
        const char* drawing;  // the same for the line when first drawn
    } cases[] = {
        {"stored block lengths disagree",
         WithImageData(Rgba(7, 5), [](std::string& data) { data[5] ^= 0x5A; }), 7, 5, "",
         " not loaded: cannot be decoded: "},
        // libpng only warns; stb_image refuses it. The reader refuses it
        // first, so every build says the same.
        {"transparency chunk beside an alpha channel",
         WithChunkBefore(Rgba(7, 5), "IDAT", Chunk("tRNS", std::string(6, '\0'))), 0, 0,
         " not loaded: its transparency chunk (tRNS) comes with an alpha channel", ""},
    };
    const auto expectLine = [](const std::string& err, const std::string& path, const char* says) {
        if (*says == '\0') {
            EXPECT_EQ(err, "");
            return;
        }
        const std::string start = "lanewarden: picture \"" + path + "\"" + says;
        EXPECT_EQ(err.rfind(start, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / (std::string(c.name) + ".png")).string();
        Write(path, c.bytes);
        ::testing::internal::CaptureStderr();
        const ImageHandle image = LoadImage(path.c_str());
        expectLine(::testing::internal::GetCapturedStderr(), path, c.loading);
        int width = -1, height = -1;
        GetImageSize(image, &width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);

        ClearScreen();
        FillBox(0, 0, 100, 100, MakeColor(50, 50, 50), true);
        ::testing::internal::CaptureStderr();
        DrawImage(10, 10, image, true);
        readBack();
        DrawImage(10, 10, image, true);
        readBack();
        expectLine(::testing::internal::GetCapturedStderr(), path, c.drawing);
        EXPECT_TRUE(Near(pixel(12, 12), Grey));
    }
}

TEST_F(KitPictureTest, RelativePathsAreReadFromTheGamesFolder)
{
    // The working directory holds the game's pictures: relative paths start
    // there (which folders count is tests/kit/core/DataFolderTest.cpp's).
    const auto home = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "img");
    writePng("img/Title.png", 5, 4, [](int, int) { return 0xFFFFFFFFu; });
    std::ofstream(dir / SdlDataMarks[static_cast<int>(SdlData::Pictures)]) << "the game's";
    SdlForgetDataRoots();
    std::filesystem::current_path(dir);
    const ImageHandle here = LoadImage("img/Title.png");
    std::filesystem::current_path(home);
    int w = 0, h = 0;
    GetImageSize(here, &w, &h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);
}

// --- drawing ---

struct Probe {
    int x, y;
    Rgb colour;
};

struct DrawCase {
    const char* name;
    std::function<void(ImageHandle halves, ImageHandle cutout)> draw;
    std::vector<Probe> probes;
    int tolerance;
};

void PrintTo(const DrawCase& c, std::ostream* out)
{
    *out << c.name;
}

class KitDrawTest : public KitPictureTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(KitDrawTest, BackBufferHoldsWhatWasDrawn)
{
    const DrawCase& c = GetParam();
    c.draw(halves, cutout);
    readBack();
    for (const Probe& p : c.probes)
        EXPECT_TRUE(Near(pixel(p.x, p.y), p.colour, c.tolerance)) << "at " << p.x << ", " << p.y;
}

const double Pi = std::acos(-1.0);

const DrawCase DrawCases[] = {
    {"PlainAtTopLeftCorner",
     [](ImageHandle h, ImageHandle) { DrawImage(100, 50, h, true); },
     {{100, 50, Red},
      {119, 69, Red},
      {120, 50, Blue},
      {139, 69, Blue},
      {99, 50, Black},
      {140, 60, Black},
      {100, 49, Black},
      {110, 70, Black}},
     0},
    {"TransparentPixelsLeaveTheBackground",
     [](ImageHandle, ImageHandle c) {
         FillBox(0, 0, 100, 100, MakeColor(50, 50, 50), true);
         DrawImage(10, 10, c, true);
     },
     {{10, 10, Green}, {29, 19, Green}, {15, 22, {152, 24, 24}}, {10, 25, Grey}, {29, 29, Grey}},
     2},
    {"TransparencyOffCopiesEveryPixel",
     [](ImageHandle, ImageHandle c) {
         FillBox(0, 0, 100, 100, MakeColor(50, 50, 50), true);
         DrawImage(10, 10, c, false);
     },
     {{10, 10, Green}, {10, 20, Red}, {29, 29, White}, {30, 30, Grey}},
     0},
    {"OffScreenPartsAreClipped",
     [](ImageHandle h, ImageHandle) {
         DrawImage(-30, -10, h, true);
         DrawImage(1900, 1070, h, true);
     },
     {{0, 0, Blue}, {9, 9, Blue}, {10, 0, Black}, {1900, 1070, Red}, {1919, 1079, Red}},
     0},
    {"HalfOpacityBlendsWithWhatIsBelow",
     [](ImageHandle h, ImageHandle) {
         SetBlend(BlendAlpha, 128);
         DrawImage(100, 50, h, true);
     },
     {{105, 55, {128, 0, 0}}, {135, 65, {0, 0, 128}}},
     2},
    {"FullOpacityAndAboveAreOpaque",
     [](ImageHandle h, ImageHandle) {
         FillBox(0, 0, 400, 100, MakeColor(50, 50, 50), true);
         SetBlend(BlendAlpha, 255);
         DrawImage(100, 50, h, true);
         SetBlend(BlendAlpha, 256);
         DrawImage(200, 50, h, true);
         SetBlend(BlendAlpha, 100000);
         DrawImage(300, 50, h, true);
     },
     {{105, 55, Red}, {205, 55, Red}, {235, 55, Blue}, {305, 55, Red}, {335, 55, Blue}},
     0},
    {"ZeroOrLessOpacityDrawsNothing",
     [](ImageHandle h, ImageHandle) {
         FillBox(0, 0, 400, 100, MakeColor(50, 50, 50), true);
         SetBlend(BlendAlpha, 0);
         DrawImage(100, 50, h, true);
         FillBox(100, 0, 140, 10, MakeColor(255, 255, 255), true);
         SetBlend(BlendAlpha, -7);
         DrawImage(200, 50, h, true);
     },
     {{105, 55, Grey}, {105, 5, Grey}, {205, 55, Grey}},
     0},
    {"BlendNoneIgnoresTheOpacity",
     [](ImageHandle h, ImageHandle) {
         SetBlend(BlendAlpha, 10);
         SetBlend(BlendNone, 10);
         DrawImage(100, 50, h, true);
     },
     {{105, 55, Red}},
     0},
    {"FadedCutoutKeepsItsTransparentPixels",
     [](ImageHandle, ImageHandle c) {
         FillBox(0, 0, 100, 100, MakeColor(50, 50, 50), true);
         SetBlend(BlendAlpha, 128);
         DrawImage(10, 10, c, true);
     },
     {{15, 15, {25, 153, 25}}, {15, 22, {101, 37, 37}}, {15, 25, Grey}},
     2},
    // Picture point (10, 10), the middle of the red half, on (300, 300),
    // turned a quarter clockwise: the blue half now hangs below it.
    {"RotatedAboutTheGivenPoint",
     [](ImageHandle h, ImageHandle) {
         DrawImageRotated(300, 300, 10, 10, 1.0, Pi / 2, h, true, false, false);
     },
     {{300, 300, Red},
      {293, 293, Red},
      {307, 306, Red},
      {300, 315, Blue},
      {295, 326, Blue},
      {315, 300, Black},
      {300, 288, Black},
      {300, 332, Black}},
     0},
    {"HalfTurnAboutTheCentre",
     [](ImageHandle h, ImageHandle) { DrawImageRotated(800, 300, 20, 10, 1.0, Pi, h, true, false, false); },
     {{785, 300, Blue}, {815, 300, Red}, {795, 293, Blue}, {805, 306, Red}, {778, 300, Black}},
     0},
    {"ScaledAboutTheGivenPoint",
     [](ImageHandle h, ImageHandle) { DrawImageRotated(600, 300, 10, 10, 2.0, 0.0, h, true, false, false); },
     {{582, 282, Red},
      {615, 317, Red},
      {625, 282, Blue},
      {657, 317, Blue},
      {578, 300, Black},
      {661, 300, Black},
      {600, 278, Black},
      {600, 321, Black}},
     1},
    {"CentredUnturnedIsAPlainCopy",
     [](ImageHandle h, ImageHandle) { DrawImageRotated(1000, 500, 20, 10, 1.0, 0.0, h, true, false, false); },
     {{980, 490, Red},
      {999, 509, Red},
      {1000, 490, Blue},
      {1019, 509, Blue},
      {979, 500, Black},
      {1020, 500, Black},
      {1000, 489, Black},
      {1000, 510, Black}},
     0},
    {"MirroredBeforePlacing",
     [](ImageHandle h, ImageHandle) { DrawImageRotated(1000, 500, 0, 0, 1.0, 0.0, h, true, true, false); },
     {{1005, 505, Blue}, {1035, 505, Red}},
     0},
    // Boxes: the second corner is not part of the box.
    {"FilledBoxUpToTheSecondCorner",
     [](ImageHandle, ImageHandle) { FillBox(585, 100, 615, 110, MakeColor(245, 245, 0), true); },
     {{585, 100, {245, 245, 0}},
      {614, 109, {245, 245, 0}},
      {615, 105, Black},
      {600, 110, Black},
      {584, 105, Black},
      {600, 99, Black}},
     0},
    {"OutlinedBoxIsItsBorder",
     [](ImageHandle, ImageHandle) { FillBox(10, 10, 20, 20, MakeColor(0, 255, 0), false); },
     {{10, 10, Green}, {19, 19, Green}, {10, 19, Green}, {15, 15, Black}, {20, 20, Black}},
     0},
    {"BoxWithoutWidthOrHeightDrawsNothing",
     [](ImageHandle, ImageHandle) {
         for (const SDL_Rect& r :
              {SDL_Rect{50, 50, 50, 60}, SDL_Rect{50, 50, 60, 50}, SDL_Rect{50, 50, 40, 60},
               SDL_Rect{50, 50, 60, 40}, SDL_Rect{50, 50, 40, 40}})
             FillBox(r.x, r.y, r.w, r.h, MakeColor(255, 255, 255), true);
     },
     {{50, 50, Black}, {45, 45, Black}, {55, 45, Black}, {45, 55, Black}, {55, 55, Black}},
     0},
    {"MakeColorClampsEachChannel",
     [](ImageHandle, ImageHandle) { FillBox(0, 0, 4, 4, MakeColor(300, -5, 128), true); },
     {{1, 1, {255, 0, 128}}},
     0},
    // Whatever a clear leaves black stays black under later draws, however
    // the kit goes about clearing.
    {"ClearedPartsUnderLaterDrawsAreBlack",
     [](ImageHandle h, ImageHandle) {
         FillBox(0, 0, 1920, 1080, MakeColor(255, 255, 255), true);
         ClearScreen();
         DrawImage(100, 50, h, true);
         FillBox(300, 50, 340, 70, MakeColor(0, 255, 0), true);
         SetBlend(BlendAlpha, 128);
         FillBox(90, 40, 160, 80, MakeColor(255, 255, 255), true);
         FillBox(330, 60, 400, 100, MakeColor(255, 255, 255), true);
     },
     {{95, 45, {128, 128, 128}},
      {105, 55, {255, 128, 128}},
      {150, 75, {128, 128, 128}},
      {335, 65, {128, 255, 128}},
      {305, 55, Green},
      {390, 90, {128, 128, 128}},
      {200, 200, Black},
      {1919, 1079, Black},
      {0, 0, Black}},
     2},
    {"OpaqueLayersSideBySide",
     [](ImageHandle h, ImageHandle) {
         FillBox(0, 0, 1920, 1080, MakeColor(255, 255, 255), true);
         ClearScreen();
         DrawImage(-20, 0, h, true);
         DrawImage(20, 0, h, true);
     },
     {{0, 0, Blue},
      {19, 19, Blue},
      {20, 0, Red},
      {59, 19, Blue},
      {60, 10, Black},
      {10, 20, Black},
      {1000, 500, Black}},
     0},
    {"ClearBlanksTheWholeBuffer",
     [](ImageHandle h, ImageHandle) {
         FillBox(0, 0, 1920, 1080, MakeColor(255, 255, 255), true);
         DrawImage(100, 50, h, true);
         ClearScreen();
     },
     {{0, 0, Black}, {105, 55, Black}, {1919, 1079, Black}},
     0},
};

INSTANTIATE_TEST_SUITE_P(Cases, KitDrawTest, ::testing::ValuesIn(DrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window can have any size; the back buffer keeps the logical one and
// the window shows it scaled, with bars where the aspects differ.
TEST_F(KitPictureTest, ResizedWindowShowsTheBufferLetterboxed)
{
    // The player drags the window to 800 x 600; an X server takes a moment,
    // longer on a busy machine.
    SDL_SetWindowSize(SdlKitWindow(), 800, 600);
    int w = 0, h = 0;
    for (const Uint64 end = SDL_GetTicks64() + 20000; SDL_GetTicks64() < end; SDL_Delay(10)) {
        PumpMessages();
        SDL_GetWindowSize(SdlKitWindow(), &w, &h);
        if (w == 800 && h == 600)
            break;
    }
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    FillBox(0, 0, 1920, 1080, MakeColor(255, 255, 255), true);
    DrawImage(100, 50, halves, true);
    FlipScreen();

    readBack();
    EXPECT_TRUE(Near(pixel(100, 50), Red));
    EXPECT_TRUE(Near(pixel(1000, 1000), White));

    // What the window shows, where it can be read back.
    int width = 0, height = 0;
    std::vector<uint32_t> shown;
    if (SdlKitRendererName().rfind("software", 0) == 0) {
        const SDL_Surface* surface = SDL_GetWindowSurface(SdlKitWindow());
        ASSERT_NE(surface, nullptr);
        width = surface->w;
        height = surface->h;
        shown.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        ASSERT_EQ(SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                                    SDL_PIXELFORMAT_ARGB8888, shown.data(), width * 4),
                  0);
    } else {
        GTEST_SKIP() << "a GPU's shown frame is not read back";
    }
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    // 1920 x 1080 scaled into 800 x 450, 75 rows of bar above and below.
    auto at = [&](int x, int y) {
        return shown[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] & 0xFFFFFFu;
    };
    EXPECT_EQ(at(400, 10), 0u);
    EXPECT_EQ(at(400, 73), 0u);
    EXPECT_EQ(at(400, 77), 0xFFFFFFu);
    EXPECT_EQ(at(400, 522), 0xFFFFFFu);
    EXPECT_EQ(at(400, 527), 0u);
    EXPECT_EQ(at(700, 300), 0xFFFFFFu);
}

}  // namespace

// A turned draw wholly on screen keeps what it sampled for the next one
// turned alike: the second instance must come out as it would alone, for
// every way of turning the key tells apart (faded, flipped, transparency
// off), and beside one the screen's edge cuts.
TEST_F(KitPictureTest, TurnedAlikeTwiceIsEachAsIfDrawnAlone)
{
    struct Turn {
        const char* name;
        double angle;
        bool transparent, flipX;
        int opacity;
    };
    const Turn turns[] = {
        {"plain", 0.7, true, false, 255},
        {"faded", 0.7, true, false, 90},
        {"mirrored", 0.7, true, true, 255},
        {"transparency off", 0.7, false, false, 255},
        {"a quarter turn on", 0.7 + std::numbers::pi / 2, true, false, 255},
    };
    const auto draw = [this](const Turn& t, int x, int y) {
        SetBlend(t.opacity < 255 ? BlendAlpha : BlendNone, t.opacity);
        DrawImageRotated(x, y, 10, 10, 1.0, t.angle, cutout, t.transparent, t.flipX, false);
        SetBlend(BlendNone, 0);
    };
    // Each instance over its own grey, so blending shows.
    const auto ground = [] { FillBox(0, 0, 1920, 1080, MakeColor(50, 60, 70), true); };
    const auto box = [this](int x, int y) {
        std::vector<uint32_t> area;
        for (int py = y - 20; py < y + 20; py++)
            for (int px = x - 20; px < x + 20; px++)
                if (px >= 0 && px < 1920)
                    area.push_back(pixels[static_cast<size_t>(py) * 1920 + static_cast<size_t>(px)]);
        return area;
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        // Alone, after another turn has taken the picture's kept colours.
        ClearScreen();
        ground();
        DrawImageRotated(1500, 900, 10, 10, 1.0, 3.0, cutout, true, false, false);
        draw(t, 700, 300);
        readBack();
        const std::vector<uint32_t> alone = box(700, 300);
        // Second of two alike, and one cut by the left edge.
        ClearScreen();
        ground();
        draw(t, 200, 200);
        draw(t, 700, 300);
        draw(t, 3, 600);
        readBack();
        EXPECT_TRUE(box(700, 300) == alone);
        EXPECT_NE(pixel(200, 195).r, 50);  // the first is there too
        const std::vector<uint32_t> cut = box(3, 600);
        // After a draw turned in any other way.
        for (const Turn& other : turns) {
            if (&other == &t)
                continue;
            ClearScreen();
            ground();
            DrawImageRotated(1500, 900, 10, 10, 1.0, 3.0, cutout, true, false, false);
            draw(other, 200, 200);
            draw(t, 700, 300);
            readBack();
            EXPECT_TRUE(box(700, 300) == alone) << "after " << other.name;
        }
        ClearScreen();
        ground();
        draw(t, 3, 600);
        readBack();
        EXPECT_TRUE(box(3, 600) == cut);
    }
}

// An opaque picture drawn whole is only noted, and copied once something
// else touches it or the frame is shown: what comes out is the plain copy,
// even when the same picture is drawn faded meanwhile, and a frame's band of
// solid rows hides it without changing what is seen.
TEST_F(KitPictureTest, OpaquePicturesCopiedLateComeOutAsCopiedAtOnce)
{
    // Rows 0-3 and 16-19 wholly solid white, the rest clear.
    const ImageHandle frame = LoadImage(writePng("frame.png", 40, 20, [](int, int y) {
                                            return y < 4 || y >= 16 ? 0xFFFFFFFFu : 0x00000000u;
                                        }).c_str());
    const auto region = [this](int x, int y) {
        std::vector<Rgb> out;
        for (int py = y; py < y + 20; py++)
            for (int px = x; px < x + 40; px++)
                out.push_back(pixel(px, py));
        return out;
    };
    const auto same = [](const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Rgb& p, const Rgb& q) { return p.r == q.r && p.g == q.g && p.b == q.b; });
    };
    ClearScreen();
    DrawImage(100, 100, halves, true);
    readBack();
    const std::vector<Rgb> alone = region(100, 100);

    // What the last frame left (the clear is only noted too) must not show.
    FillBox(0, 0, 500, 500, MakeColor(0, 255, 0), true);
    readBack();
    ClearScreen();
    DrawImage(100, 100, halves, true);
    SetBlend(BlendAlpha, 100);
    DrawImage(300, 100, halves, true);
    SetBlend(BlendNone, 0);
    readBack();
    EXPECT_TRUE(same(region(100, 100), alone));
    EXPECT_TRUE(Near(pixel(305, 105), Rgb{100, 0, 0}, 1));  // the faded one

    // Half of it under the frame's bands, half beside: white bands, the
    // picture between them and beside.
    ClearScreen();
    DrawImage(100, 100, halves, true);
    DrawImage(120, 100, frame, true);
    readBack();
    EXPECT_TRUE(Near(pixel(125, 101), White));
    EXPECT_TRUE(Near(pixel(125, 118), White));
    EXPECT_TRUE(Near(pixel(125, 110), Blue));
    EXPECT_TRUE(Near(pixel(105, 101), Red));
    EXPECT_TRUE(Near(pixel(155, 101), White));
    EXPECT_TRUE(Near(pixel(155, 110), Black));
}
