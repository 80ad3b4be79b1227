// The headless kit reads picture sizes through the same reader as the SDL
// kit: the shared table of good and broken files gives the same sizes and
// the same lines there (tests/kit/pictures/KitPictureTest.cpp runs it through SDL).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/PictureCases.h"
#include "platform/headless/HeadlessKit.h"
#include "tools/AnotherUser.h"

namespace {

namespace fs = std::filesystem;

class HeadlessPictureTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "lanewarden-pictures-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Readable by the other user the table may run as.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        headlessKit.reset();
    }
    void TearDown() override
    {
        headlessKit.reset();
        fs::remove_all(dir);
    }

    // The size the headless kit gives the picture loaded as "img/<name>"
    // from `dir`, with the lines it wrote.
    void load(const std::string& name, int* width, int* height)
    {
        const ImageHandle image = LoadImage(("img/" + name).c_str());
        headlessKit.readSizes(dir.string());
        GetImageSize(image, width, height);
    }
};

class HeadlessPictureFileTest : public HeadlessPictureTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(HeadlessPictureFileTest, LoadsAtItsSizeOrIsOneLineAndZeroByZero)
{
    const picture_cases::PictureCase& c = picture_cases::Cases()[GetParam()];
    const std::string name = std::string(c.name) + ".png";
    const std::string path = (dir / name).string();
    const std::string unmade = c.make(path, 7, 5);
    if (!unmade.empty())
        GTEST_SKIP() << unmade;

    AnotherUser user;
    const std::string untestable = picture_cases::Untestable(c, path);
    if (!untestable.empty())
        GTEST_SKIP() << untestable;
    int width = -1, height = -1;
    const ImageHandle image = LoadImage(("img/" + name).c_str());
    const std::vector<std::string> unreadable = headlessKit.readSizes(dir.string());
    GetImageSize(image, &width, &height);

    if (c.reason.empty()) {
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 5);
        EXPECT_TRUE(headlessKit.pictureErrors.empty()) << headlessKit.pictureErrors.front();
        EXPECT_TRUE(unreadable.empty());
    } else {
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(headlessKit.pictureErrors, std::vector<std::string>{"picture \"img/" + name + "\" (" +
                                                                      path + ") not loaded: " + c.reason});
        EXPECT_EQ(unreadable, std::vector<std::string>{dir.string() + "/" + name});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HeadlessPictureFileTest,
                         ::testing::Range<size_t>(0, picture_cases::Cases().size()),
                         [](const auto& info) { return picture_cases::NameOf(info.param); });

TEST_F(HeadlessPictureTest, PicturesUpToTheSizeBoundLoad)
{
    struct Case {
        int width, height;
    } cases[] = {{8192, 1}, {1, 8192}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        headlessKit.reset();
        picture_cases::Write((dir / "edge.png").string(), picture_cases::MakePng(c.width, c.height, {0, 1}));
        int width = -1, height = -1;
        load("edge.png", &width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_TRUE(headlessKit.pictureErrors.empty());
    }
}

// A pipe would block the reader for ever (or a device never end): refused
// at once, as what it is.
TEST_F(HeadlessPictureTest, ANamedPipeIsRefusedWithoutWaiting)
{
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0644), 0);
    int width = -1, height = -1;
    load("pipe.png", &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(headlessKit.pictureErrors,
              std::vector<std::string>{"picture \"img/pipe.png\" (" + (dir / "pipe.png").string() +
                                       ") not loaded: not a regular file"});
}

TEST_F(HeadlessPictureTest, EachFileIsReadOnceAndNamedOnce)
{
    // Loaded three times, read and reported once; a later read of sizes
    // leaves what is known alone.
    LoadImage("img/gone.png");
    LoadImage("img/gone.png");
    const ImageHandle last = LoadImage("img/gone.png");
    headlessKit.readSizes(dir.string());
    picture_cases::Write((dir / "gone.png").string(), picture_cases::MakePng(3, 2, {}));
    headlessKit.readSizes(dir.string());
    int width = -1, height = -1;
    GetImageSize(last, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(headlessKit.pictureErrors.size(), 1u);
}

}  // namespace
