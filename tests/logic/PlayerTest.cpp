// The ship: movement keys, clamp, weapon mode and status icons.
#include "GameFixture.h"

// Drives the ship with held keys or directly set fields, runs single frames, then checks its
// position, hit centre and drawn pictures. Setup starts play before each test and each
// parameterized case, so expected values count from (200, 508) in mode 1. A frame draws before it
// updates: a key changes the fields at once but the picture one frame later, while a field set by
// the test shows in the very next frame.
class PlayerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        startPlay();
    }
    // Gives the x of each draw of one picture in drawing order, so comparing the result checks
    // count, place and order together; a picture that was not drawn gives an empty list.
    std::vector<int> xsOf(const char* file)
    {
        std::vector<int> xs;
        for (const DrawCall& d : kit.shownOf(file))
            xs.push_back(d.x);
        return xs;
    }
};

namespace {
struct DirectionCase {
    const char* name;
    // ValuesIn copies the cases, and a copied initializer_list still points at the original key
    // array, so the cases must stay in a table that lives as long as the program.
    std::initializer_list<int> keys;
    float dx, dy;
};
const DirectionCase directionCases[] = {
    {"up", {Key::Up}, 0, -8},
    {"down", {Key::Down}, 0, 8},
    {"left", {Key::Left}, -8, 0},
    {"right", {Key::Right}, 8, 0},
    {"diagonal is 8 and 8", {Key::Right, Key::Up}, 8, -8},
    {"down wins over up", {Key::Up, Key::Down}, 0, 8},
    {"right wins over left", {Key::Left, Key::Right}, 8, 0},
};
class DirectionKeys : public PlayerTest, public ::testing::WithParamInterface<DirectionCase> {};
}  // namespace

TEST_P(DirectionKeys, Case)
{
    const DirectionCase& c = GetParam();
    frame(c.keys);
    EXPECT_EQ(player.x, 200.0f + c.dx);
    EXPECT_EQ(player.y, 508.0f + c.dy);
    // The hit centre has to move in the same frame as the ship, 70 right of and 32 below its
    // corner: after Right it is at (278, 540).
    EXPECT_EQ(player.hit.cx, player.x + 70.0f);
    EXPECT_EQ(player.hit.cy, player.y + 32.0f);
}
INSTANTIATE_TEST_SUITE_P(Player, DirectionKeys, ::testing::ValuesIn(directionCases), CaseName<DirectionCase>);

TEST_F(PlayerTest, StopsOnTheFirstFrameAfterRelease)
{
    frame({Key::Down, Key::Right});
    frame({Key::Down});  // Right released: x stops at once, y goes on
    EXPECT_EQ(player.x, 208.0f);
    EXPECT_EQ(player.y, 524.0f);
    frame();
    frame();
    EXPECT_EQ(player.x, 208.0f);
    EXPECT_EQ(player.y, 524.0f);
}

TEST_F(PlayerTest, ClampBoundsAreInclusive)
{
    // From x 200, 19 frames left reach 48 after the move and 50 after the
    // clamp; the 18th frame leaves exactly 56, untouched.
    for (int i = 0; i < 18; i++)
        frame({Key::Left});
    EXPECT_EQ(player.x, 56.0f);
    frame({Key::Left});
    EXPECT_EQ(player.x, 50.0f);
    // The hit centre follows the clamped x: 50 + 70 is 120, where the unclamped 48 would give 118.
    EXPECT_EQ(player.hit.cx, 120.0f);

    // 200 frames of 8 are 1600 pixels, more than either range, so the ship reaches both bounds and
    // keeps pushing against them.
    for (int i = 0; i < 200; i++)
        frame({Key::Right, Key::Down});
    EXPECT_EQ(player.x, 1000.0f);
    EXPECT_EQ(player.hit.cx, 1070.0f);
    EXPECT_EQ(player.y, 866.0f);
    EXPECT_EQ(player.hit.cy, 898.0f);

    for (int i = 0; i < 200; i++)
        frame({Key::Up});
    EXPECT_EQ(player.y, 150.0f);
    EXPECT_EQ(player.hit.cy, 182.0f);
    // Drawn inside the area in every frame.
    frame();
    EXPECT_EQ(kit.shownOf("img/PlayerMode1.png")[0].y, 150);
}

TEST_F(PlayerTest, ExactBoundIsLeftAsItIs)
{
    // Standing on the bound is not beyond it. The centre is set half a pixel off its usual 1070,
    // so even a clamp that left x at 1000 would show.
    player.x = 1000.0f;
    player.hit.cx = 1070.5f;  // a clamp would rewrite it
    frame();
    EXPECT_EQ(player.hit.cx, 1070.5f);
}

namespace {
struct ModeCase {
    const char* name;
    std::initializer_list<int> keys;
    const char* ship;
    // The x of each icon for a mode not selected, left to right: modes 1, 2 and 3 have 671, 864
    // and 1057.
    std::vector<int> blackedOut;
};
const ModeCase modeCases[] = {
    {"mode 1 at start", {}, "img/PlayerMode1.png", {864, 1057}},
    {"X selects mode 2", {Key::X}, "img/PlayerMode2.png", {671, 1057}},
    {"C selects mode 3", {Key::C}, "img/PlayerMode3.png", {671, 864}},
    {"Z and X: X wins", {Key::Z, Key::X}, "img/PlayerMode2.png", {671, 1057}},
    {"Z, X and C: C wins", {Key::Z, Key::X, Key::C}, "img/PlayerMode3.png", {671, 864}},
};
class ModeKeysAndIndicator : public PlayerTest, public ::testing::WithParamInterface<ModeCase> {};
}  // namespace

TEST_P(ModeKeysAndIndicator, Case)
{
    const ModeCase& c = GetParam();
    frame(c.keys);
    frame();  // the mode set in the last update shows now
    EXPECT_EQ(kit.fileOf(player.image), c.ship);
    EXPECT_EQ(xsOf(c.ship), std::vector<int>{200});
    EXPECT_EQ(xsOf("img/BlackOut.png"), c.blackedOut);
    for (const DrawCall& d : kit.shownOf("img/BlackOut.png"))
        EXPECT_EQ(d.y, 981);
}
INSTANTIATE_TEST_SUITE_P(Player, ModeKeysAndIndicator, ::testing::ValuesIn(modeCases), CaseName<ModeCase>);

TEST_F(PlayerTest, ModeStaysAfterTheKeyIsReleased)
{
    frame({Key::C});
    frame();
    frame();
    EXPECT_EQ(player.image, player.modeImage3);
}

namespace {
struct LifeCase {
    const char* name;
    int life;
    // Icons go from right to left, 56 apart, and a life below zero loses the same three as zero.
    std::vector<int> lost;
    bool ship;
};
const LifeCase lifeCases[] = {
    {"3 lives: no icon lost", 3, {}, true},
    {"2 lives: one icon lost", 2, {244}, true},
    {"1 life: two icons lost", 1, {244, 188}, true},
    {"no life: all three lost, no ship", 0, {244, 188, 132}, false},
    {"minus 2 after several rams in one frame", -2, {244, 188, 132}, false},
};
class LostLifeIconsAndShipByLife : public PlayerTest, public ::testing::WithParamInterface<LifeCase> {};
}  // namespace

TEST_P(LostLifeIconsAndShipByLife, Case)
{
    const LifeCase& c = GetParam();
    player.life = c.life;
    frame();
    EXPECT_EQ(xsOf("img/LostLife.png"), c.lost);
    for (const DrawCall& d : kit.shownOf("img/LostLife.png"))
        EXPECT_EQ(d.y, 980);
    EXPECT_EQ(kit.shownOf("img/PlayerMode1.png").size(), c.ship ? 1u : 0u);
}
INSTANTIATE_TEST_SUITE_P(Player, LostLifeIconsAndShipByLife, ::testing::ValuesIn(lifeCases),
                         CaseName<LifeCase>);

TEST_F(PlayerTest, ShipFreezesOnceLivesAreGone)
{
    player.life = 0;
    frame({Key::Right, Key::C});
    EXPECT_EQ(player.x, 200.0f);
    EXPECT_EQ(player.image, player.modeImage1);
}

TEST_F(PlayerTest, DrawsUseTransparencyAndTruncatedPositions)
{
    player.x = 333.0f;
    player.y = 444.0f;
    frame();
    auto ship = kit.shownOf("img/PlayerMode1.png");
    // Stops the test here if the ship was not drawn, since the checks below index the first draw.
    ASSERT_EQ(ship.size(), 1u);
    EXPECT_EQ(ship[0].x, 333);
    EXPECT_EQ(ship[0].y, 444);
    EXPECT_TRUE(ship[0].transparent);
}
