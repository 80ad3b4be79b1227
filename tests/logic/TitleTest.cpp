// The title screen: layer order, endless scrolling with its exact wrap, and
// the text's fade-in.
#include "ScreenFixture.h"

using TitleTest = ScreenTest;

TEST_F(TitleTest, DrawsTheLayersBackToFrontThenTheText)
{
    frame();
    EXPECT_EQ(kit.clears, 1);
    EXPECT_EQ(drawnFiles(), (std::vector<std::string>{"img/Title.png", "img/Title.png", "img/TitleStar1.png",
                                                      "img/TitleStar1.png", "img/TitleStar2.png",
                                                      "img/TitleStar2.png", "img/TitleText.png"}));
    EXPECT_EQ(drawnAt("img/Title.png"), (std::vector<Point>{{0, 0}, {1920, 0}}));
    EXPECT_EQ(drawnAt("img/TitleStar1.png"), (std::vector<Point>{{0, 0}, {1920, 0}}));
    EXPECT_EQ(drawnAt("img/TitleStar2.png"), (std::vector<Point>{{0, 0}, {1920, 0}}));
    EXPECT_EQ(drawnAt("img/TitleText.png"), (std::vector<Point>{{210, 300}}));
    for (const DrawCall& d : kit.shown)
        EXPECT_TRUE(d.transparent) << d.file;
}

// With 1920-wide pictures each copy wraps when its right edge is exactly at
// the left edge, and the two copies stay 1920 apart: no seam, no gap.
TEST_F(TitleTest, WrapFramesOfShippedLayers)
{
    expectLayersAt({
        {2, "img/Title.png", {-3, 0}, {1917, 0}},
        {640, "img/Title.png", {-1917, 0}, {3, 0}},
        {641, "img/Title.png", {-1920, 0}, {0, 0}},  // the first copy's wrap
        {642, "img/Title.png", {1917, 0}, {-3, 0}},
        {1281, "img/Title.png", {0, 0}, {-1920, 0}},  // the second copy's
        {1282, "img/Title.png", {-3, 0}, {1917, 0}},
        {960, "img/TitleStar1.png", {-1918, 0}, {2, 0}},
        {961, "img/TitleStar1.png", {-1920, 0}, {0, 0}},
        {962, "img/TitleStar1.png", {1918, 0}, {-2, 0}},
        {1921, "img/TitleStar1.png", {0, 0}, {-1920, 0}},
        {1921, "img/TitleStar2.png", {-1920, 0}, {0, 0}},
        {1922, "img/TitleStar2.png", {1919, 0}, {-1, 0}},
        {3841, "img/TitleStar2.png", {0, 0}, {-1920, 0}},
        {3842, "img/TitleStar2.png", {-1, 0}, {1919, 0}},
    });
}

namespace {
struct WrapCase {
    const char* name;
    const char* file;
    int width;
    long frame;
    Point first, second;
};
const WrapCase wrapCases[] = {
    {"back, 1000 wide, speed 3: never wraps", "img/Title.png", 1000, 2000, {-5997, 0}, {-4077, 0}},
    {"star 1, 1001 wide, speed 2: never wraps", "img/TitleStar1.png", 1001, 2000, {-3998, 0}, {-2078, 0}},
    {"back, 960 wide: drawn at -960 in frame 321", "img/Title.png", 960, 321, {-960, 0}, {960, 0}},
    {"back, 960 wide: then 960 apart", "img/Title.png", 960, 322, {1917, 0}, {957, 0}},
    {"star 2, 1000 wide: wraps in frame 1001", "img/TitleStar2.png", 1000, 1002, {1919, 0}, {919, 0}},
};
class WrapNeedsTheRightEdgeExactlyAtTheLeftEdge : public TitleTest,
                                                  public ::testing::WithParamInterface<WrapCase> {};
}  // namespace

// Only x + width = 0 wraps: a width that the speed does not divide is
// stepped over and the layer scrolls away for good; one it divides wraps,
// but the copies no longer lie one picture width apart.
TEST_P(WrapNeedsTheRightEdgeExactlyAtTheLeftEdge, Case)
{
    const WrapCase& c = GetParam();
    kit.sizes[c.file] = {c.width, 1080};
    runToFrame(c.frame);
    EXPECT_EQ(drawnAt(c.file), (std::vector<Point>{c.first, c.second}));
}
INSTANTIATE_TEST_SUITE_P(Title, WrapNeedsTheRightEdgeExactlyAtTheLeftEdge, ::testing::ValuesIn(wrapCases),
                         CaseName<WrapCase>);

TEST_F(TitleTest, TextFadesInOver128Frames)
{
    struct Case {
        long frame;
        int opacity;
    };
    const Case cases[] = {
        {1, 2}, {2, 4}, {64, 128}, {127, 254}, {128, 256}, {129, 256}, {1000, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        runToFrame(c.frame);
        for (const DrawCall& d : kit.shown) {
            bool text = d.file == "img/TitleText.png";
            EXPECT_EQ(d.blendMode, text ? BlendAlpha : BlendNone) << d.file;
            if (text) {
                EXPECT_EQ(d.blendParam, c.opacity);
            }
        }
        // Whatever is drawn next starts unblended.
        EXPECT_EQ(kit.blendMode, BlendNone);
        EXPECT_EQ(kit.blendParam, 0);
    }
}

TEST_F(TitleTest, ReturningFromPlayStartsTheTitleAfresh)
{
    runToFrame(300);
    frame({Key::Enter});
    frame({Key::Esc});
    frame();  // SceneInit, then the first title frame of the new visit
    EXPECT_EQ(scene, SceneTitle);
    EXPECT_EQ(drawnAt("img/Title.png"), (std::vector<Point>{{0, 0}, {1920, 0}}));
    EXPECT_EQ(drawnAt("img/TitleStar2.png"), (std::vector<Point>{{0, 0}, {1920, 0}}));
    EXPECT_EQ(kit.shownOf("img/TitleText.png").at(0).blendParam, 2);
}
