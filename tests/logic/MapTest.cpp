// The play-field backdrop: layer order and placement, endless scrolling
// with its exact wraps, and standing still once play has ended.
#include "ScreenFixture.h"

class MapTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        enterPlay();
        keepPlayRunning();
    }
};

TEST_F(MapTest, BackdropIsDrawnFirstBackToFront)
{
    runToFrame(1);
    const std::vector<std::string> backdrop = {"img/Title.png",   "img/Title.png",   "img/Star1.png",
                                               "img/Star1.png",   "img/Star2.png",   "img/Star2.png",
                                               "img/Caution.png", "img/Caution.png", "img/MapFrame.png"};
    std::vector<std::string> files = drawnFiles();
    ASSERT_GE(files.size(), backdrop.size());
    EXPECT_EQ(std::vector<std::string>(files.begin(), files.begin() + backdrop.size()), backdrop);
    EXPECT_EQ(std::count(files.begin(), files.end(), "img/MapFrame.png"), 1);

    EXPECT_EQ(drawnAt("img/Title.png"), (std::vector<Point>{{0, 0}, {1920, 0}}));
    EXPECT_EQ(drawnAt("img/Star1.png"), (std::vector<Point>{{0, 150}, {1920, 150}}));
    EXPECT_EQ(drawnAt("img/Star2.png"), (std::vector<Point>{{0, 150}, {1920, 150}}));
    EXPECT_EQ(drawnAt("img/Caution.png"), (std::vector<Point>{{0, 150}, {0, 930}}));
    EXPECT_EQ(drawnAt("img/MapFrame.png"), (std::vector<Point>{{0, 0}}));
    for (size_t i = 0; i < backdrop.size(); i++) {
        EXPECT_TRUE(kit.shown[i].transparent) << kit.shown[i].file;
        EXPECT_EQ(kit.shown[i].blendMode, BlendNone) << kit.shown[i].file;
    }
}

// With the shipped sizes the copies of each layer follow each other without
// a gap: 1920 apart across, 780 apart down the caution band.
TEST_F(MapTest, WrapFramesOfShippedLayers)
{
    expectLayersAt({
        {640, "img/Title.png", {-1917, 0}, {3, 0}},
        {641, "img/Title.png", {-1920, 0}, {0, 0}},
        {642, "img/Title.png", {1917, 0}, {-3, 0}},
        {1281, "img/Title.png", {0, 0}, {-1920, 0}},
        {1282, "img/Title.png", {-3, 0}, {1917, 0}},
        {961, "img/Star1.png", {-1920, 150}, {0, 150}},
        {962, "img/Star1.png", {1918, 150}, {-2, 150}},
        {1921, "img/Star1.png", {0, 150}, {-1920, 150}},
        {1921, "img/Star2.png", {-1920, 150}, {0, 150}},
        {1922, "img/Star2.png", {1919, 150}, {-1, 150}},
        {3841, "img/Star2.png", {0, 150}, {-1920, 150}},
        {780, "img/Caution.png", {0, -629}, {0, 151}},
        {781, "img/Caution.png", {0, -630}, {0, 150}},  // bottom edge at the lane's top
        {782, "img/Caution.png", {0, 929}, {0, 149}},
        {1561, "img/Caution.png", {0, 150}, {0, -630}},
        {1562, "img/Caution.png", {0, 149}, {0, 929}},
        {2341, "img/Caution.png", {0, -630}, {0, 150}},
    });
}

namespace {
struct WrapCase {
    const char* name;
    const char* file;
    int width, height;
    int star2Speed;
    long frame;
    Point first, second;
};
const WrapCase wrapCases[] = {
    {"back, 1000 wide, speed 3: never wraps", "img/Title.png", 1000, 1080, 1, 2000, {-5997, 0}, {-4077, 0}},
    {"star 1, 1001 wide, speed 2: never wraps",
     "img/Star1.png",
     1001,
     780,
     1,
     2000,
     {-3998, 150},
     {-2078, 150}},
    {"star 2, 1000 wide: wraps, then 1000 apart",
     "img/Star2.png",
     1000,
     780,
     1,
     1002,
     {1919, 150},
     {919, 150}},
    {"caution 500 high: wraps, leaving a gap", "img/Caution.png", 50, 500, 1, 502, {0, 929}, {0, 429}},
    {"caution 779 high, speed 2: never wraps", "img/Caution.png", 50, 779, 2, 1000, {0, -1848}, {0, -1068}},
    {"star 2's speed moves the caution too", "img/Caution.png", 50, 780, 2, 391, {0, -630}, {0, 150}},
    {"... and star 2 itself", "img/Star2.png", 1920, 780, 2, 391, {-780, 150}, {1140, 150}},
};
// Chooses its picture sizes before play starts.
class WrapNeedsTheEdgeExactlyReached : public ScreenTest, public ::testing::WithParamInterface<WrapCase> {};
}  // namespace

TEST_P(WrapNeedsTheEdgeExactlyReached, Case)
{
    const WrapCase& c = GetParam();
    kit.sizes[c.file] = {c.width, c.height};  // taken at the reset
    enterPlay();
    keepPlayRunning();
    map.star2Speed = c.star2Speed;
    runToFrame(c.frame);
    EXPECT_EQ(drawnAt(c.file), (std::vector<Point>{c.first, c.second}));
}
INSTANTIATE_TEST_SUITE_P(Map, WrapNeedsTheEdgeExactlyReached, ::testing::ValuesIn(wrapCases),
                         CaseName<WrapCase>);

namespace {
struct StandStillCase {
    const char* name;
    long lastRunningFrame;
    std::vector<std::vector<Point>> back;  // per ended frame
    std::vector<Point> caution;            // in every ended frame
};
const StandStillCase standStillCases[] = {
    {"ended mid-scroll at frame 10",
     10,
     {{{-30, 0}, {1890, 0}}, {{-30, 0}, {1890, 0}}, {{-30, 0}, {1890, 0}}},
     {{0, 140}, {0, 920}}},
    {"ended at frame 640 with a copy at its wrap point",
     640,
     {{{-1920, 0}, {0, 0}}, {{1920, 0}, {0, 0}}, {{1920, 0}, {0, 0}}},
     {{0, -490}, {0, 290}}},
};
class StandsStillOncePlayHasEnded : public MapTest, public ::testing::WithParamInterface<StandStillCase> {};
}  // namespace

// Once play has ended the backdrop is drawn every frame but no longer
// scrolls. A copy that stood exactly at its wrap point still moves to the
// other side, off screen, so the picture does not change.
TEST_P(StandsStillOncePlayHasEnded, Case)
{
    const StandStillCase& c = GetParam();
    runToFrame(c.lastRunningFrame);
    endPlay();
    for (size_t i = 0; i < c.back.size(); i++) {
        runToFrame(c.lastRunningFrame + 1 + static_cast<long>(i));
        EXPECT_EQ(drawnAt("img/Title.png"), c.back[i]);
        EXPECT_EQ(drawnAt("img/Caution.png"), c.caution);
    }
}
INSTANTIATE_TEST_SUITE_P(Map, StandsStillOncePlayHasEnded, ::testing::ValuesIn(standStillCases),
                         CaseName<StandStillCase>);
