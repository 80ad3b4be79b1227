// The squads' move rules and their bound steps, through the real loop.
#include "EnemyFixture.h"

// Each test starts a game, sets a few instances' start values and runs the real loop for one or
// more frames, then checks position, direction and hit circle against worked numbers. Waiting
// instances do not advance, so a test either uses one released at 0 kills or calls setKills first;
// the update sums the total before it moves the squads, so the release counts in the same frame.
// Enemy1 and Enemy3 turn at the lane bounds, Enemy4 is clamped to them, and Enemy2 flies straight.
// The steps and positions are multiples of a half, which floats hold exactly, so EXPECT_EQ is
// enough.
class EnemyMoveTest : public EnemyTest {
protected:
    // Pictures 60 x 61: h = 30.5, so the lane for centres runs from 180.5
    // to 899.5 and every bound sits on a half pixel.
    static constexpr Size Picture{60, 61};
};

namespace {
// 150 + 30.5 and, below, 930 - 30.5. Both follow from the height in Picture, so the three must
// change together.
constexpr float Top = 180.5f;
constexpr float Bottom = 899.5f;
}  // namespace

namespace {
struct BounceCase {
    const char* name;
    float y0;
    int dir0;
    float y1;
    int dir1;
};
// Directions are 0 for down and 1 for up. The turn test is strict: 892.5 + 7 = 899.5 keeps
// direction 0, while 893 + 7 = 900 gives 1. Only the direction changes at a turn; y stays half a
// pixel outside the lane.
const BounceCase bounceCases[] = {
    {"down in the lane", 500.0f, 0, 507.0f, 0},
    {"up in the lane", 500.0f, 1, 493.0f, 1},
    {"ends exactly on the lower bound: no turn", Bottom - 7.0f, 0, Bottom, 0},
    {"ends just below the lower bound: turns up", Bottom - 6.5f, 0, Bottom + 0.5f, 1},
    {"ends exactly on the upper bound: no turn", Top + 7.0f, 1, Top, 1},
    {"ends just above the upper bound: turns down", Top + 6.5f, 1, Top - 0.5f, 0},
};
class Enemy1BouncesDiagonallyWithStrictTurns : public EnemyMoveTest,
                                               public ::testing::WithParamInterface<BounceCase> {};
}  // namespace

TEST_P(Enemy1BouncesDiagonallyWithStrictTurns, Case)
{
    const BounceCase& c = GetParam();
    startWith(Picture);
    place(enemy1, 6, 1000.0f, c.y0);  // instance 6 flies from the start
    enemy1.dir[6] = c.dir0;
    frame();
    // 1000 - 3.5: the advance is half of the vertical step of 7.
    EXPECT_EQ(enemy1.x[6], 996.5f);
    EXPECT_EQ(enemy1.y[6], c.y1);
    EXPECT_EQ(enemy1.dir[6], c.dir1);
    EXPECT_EQ(enemy1.hit[6].cx, enemy1.x[6]);
    EXPECT_EQ(enemy1.hit[6].cy, enemy1.y[6]);
}
INSTANTIATE_TEST_SUITE_P(EnemyMove, Enemy1BouncesDiagonallyWithStrictTurns, ::testing::ValuesIn(bounceCases),
                         CaseName<BounceCase>);

// The first step overshoots to 906.5 and turns the instance. The second lands exactly on the
// bound, where a strict comparison must not turn it again, and the third is back inside.
TEST_F(EnemyMoveTest, Enemy1StartingOnTheLowerBoundGoingDownTurnsAfterOneStep)
{
    // The script has to be in place before startPlay runs the reset that draws the directions.
    // startWith leaves no gap for that, so its steps are done by hand here.
    GameTest::SetUp();
    kit.sizes["img/Enemy1.png"] = {Picture.width, Picture.height};
    kit.randomScript = {1, 1, 1, 1, 0};  // the fifth direction is instance 6's
    startPlay();
    ASSERT_EQ(enemy1.dir[6], 0);
    ASSERT_EQ(enemy1.y[6], Bottom);
    const float ys[] = {Bottom + 7.0f, Bottom, Bottom - 7.0f};
    for (float y : ys) {
        frame();
        EXPECT_EQ(enemy1.y[6], y);
        EXPECT_EQ(enemy1.dir[6], 1);
    }
}

namespace {
// At or above y 540 after the vertical step it drifts 1.5 right, below
// it advances 3 left.
struct DriftCase {
    const char* name;
    float y0;
    int dir0;
    float y1;
    float x1;
    int dir1;
};
// The drift looks at y after the step. From 537 going down, y becomes 540 and x 1000 + 1.5; from
// 540 going down, y becomes 543 and x 1000 - 3. In the bound cases the turn comes on top of the
// drift, without changing either distance.
const DriftCase driftCases[] = {
    {"upper half going down: drifts right", 300.0f, 0, 303.0f, 1001.5f, 0},
    {"lower half going down: advances", 600.0f, 0, 603.0f, 997.0f, 0},
    {"lands exactly on 540: drifts right", 537.0f, 0, 540.0f, 1001.5f, 0},
    {"leaves 540 downward: advances", 540.0f, 0, 543.0f, 997.0f, 0},
    {"rises into the upper half: drifts right", 542.0f, 1, 539.0f, 1001.5f, 1},
    {"rises onto 540: drifts right", 543.0f, 1, 540.0f, 1001.5f, 1},
    {"ends exactly on the lower bound: no turn", Bottom - 3.0f, 0, Bottom, 997.0f, 0},
    {"ends just below the lower bound: turns up", Bottom - 2.5f, 0, Bottom + 0.5f, 997.0f, 1},
    {"ends exactly on the upper bound: no turn", Top + 3.0f, 1, Top, 1001.5f, 1},
    {"ends just above the upper bound: turns down", Top + 2.5f, 1, Top - 0.5f, 1001.5f, 0},
};
class Enemy3DriftIsDecidedOnTheNewY : public EnemyMoveTest,
                                      public ::testing::WithParamInterface<DriftCase> {};
}  // namespace

TEST_P(Enemy3DriftIsDecidedOnTheNewY, Case)
{
    const DriftCase& c = GetParam();
    startWith(Picture);
    setKills(2);  // releases instance 0
    place(enemy3, 0, 1000.0f, c.y0);
    enemy3.dir[0] = c.dir0;
    frame();
    EXPECT_EQ(enemy3.x[0], c.x1);
    EXPECT_EQ(enemy3.y[0], c.y1);
    EXPECT_EQ(enemy3.dir[0], c.dir1);
    EXPECT_EQ(enemy3.hit[0].cx, enemy3.x[0]);
    EXPECT_EQ(enemy3.hit[0].cy, enemy3.y[0]);
}
INSTANTIATE_TEST_SUITE_P(EnemyMove, Enemy3DriftIsDecidedOnTheNewY, ::testing::ValuesIn(driftCases),
                         CaseName<DriftCase>);

// The directions of instances 2 and 3 are fixed, not drawn, so no random script is needed. One
// step from 540 puts them on opposite sides of the drift limit, and they part in x as well as in
// y.
TEST_F(EnemyMoveTest, Enemy3PairFromTheMiddleSeparatesBothWays)
{
    startWith(Picture);
    setKills(10);  // releases instances 2 (down) and 3 (up), both at 540
    frame();
    EXPECT_EQ(enemy3.y[2], 543.0f);
    EXPECT_EQ(enemy3.x[2], 2017.0f);
    EXPECT_EQ(enemy3.y[3], 537.0f);
    EXPECT_EQ(enemy3.x[3], 2021.5f);
}

TEST_F(EnemyMoveTest, WaitingInstancesAreTurnedAndClampedToo)
{
    // With a picture 180 high the lower bound is 840: Enemy3 instance 0
    // (start y 850) is sent up, and Enemy4's lowest lane (850 + 90) is
    // lifted to 840, in the first update, long before either is released.
    GameTest::SetUp();
    kit.sizes["img/Enemy3.png"] = {60, 180};
    kit.sizes["img/Enemy4.png"] = {60, 180};
    // Five directions for Enemy1 come first, so the sixth number sends Enemy3 instance 0 down and
    // the eighth puts Enemy4 instance 0 at 150 + 700 + 90 = 940.
    kit.randomScript = {0, 0, 0, 0, 0, /* Enemy3 */ 0, 0, /* Enemy4 */ 700, 0, 0, 0, 0};
    startPlay();
    ASSERT_EQ(enemy3.dir[0], 0);
    ASSERT_EQ(enemy4.y[0], 940.0f);
    frame();
    EXPECT_EQ(enemy3.dir[0], 1);
    // An unchanged x shows that the instance is still waiting, although its bound step has run.
    EXPECT_EQ(enemy3.x[0], 2020.0f);
    EXPECT_EQ(enemy4.y[0], 840.0f);
    EXPECT_EQ(enemy4.hit[0].cy, 840.0f);
    EXPECT_EQ(enemy4.x[0], 2020.0f);
}

namespace {
struct ClampCase {
    const char* name;
    float y0;
    float y1;
};
// Unlike a turn, the clamp moves y itself, and the whole way in one update: 100 becomes 180.5 and
// 1000 becomes 899.5.
const ClampCase clampCases[] = {
    {"above the lane", 100.0f, Top},
    {"just above the lane", Top - 0.5f, Top},
    {"exactly on the upper bound", Top, Top},
    {"inside", 500.0f, 500.0f},
    {"exactly on the lower bound", Bottom, Bottom},
    {"below the lane", 1000.0f, Bottom},
};
class Enemy4ClampBoundsAreInclusive : public EnemyMoveTest,
                                      public ::testing::WithParamInterface<ClampCase> {};
}  // namespace

TEST_P(Enemy4ClampBoundsAreInclusive, Case)
{
    const ClampCase& c = GetParam();
    startWith(Picture);
    setKills(4);  // releases instance 0
    place(enemy4, 0, 1000.0f, c.y0);
    frame();
    EXPECT_EQ(enemy4.x[0], 995.0f);
    EXPECT_EQ(enemy4.y[0], c.y1);
    EXPECT_EQ(enemy4.hit[0].cy, c.y1);
}
INSTANTIATE_TEST_SUITE_P(EnemyMove, Enemy4ClampBoundsAreInclusive, ::testing::ValuesIn(clampCases),
                         CaseName<ClampCase>);

TEST_F(EnemyMoveTest, StraightFliersKeepTheirLane)
{
    startWith(Picture);
    setKills(4);  // Enemy2 instance 0 and Enemy4 instance 0
    // The lane is a random draw, so it is read rather than written out. Draws of 0 to 700 give
    // 180.5 to 880.5 with this picture, inside the lane, so the clamp leaves it alone.
    const float lane4 = enemy4.y[0];
    frames(3);
    // Three steps of 10 from 2020; Enemy4 below takes three steps of 5.
    EXPECT_EQ(enemy2.x[0], 1990.0f);
    EXPECT_EQ(enemy2.y[0], 400.0f);
    EXPECT_EQ(enemy2.hit[0].cx, 1990.0f);
    EXPECT_EQ(enemy4.x[0], 2005.0f);
    EXPECT_EQ(enemy4.y[0], lane4);
    EXPECT_EQ(enemy4.hit[0].cx, 2005.0f);
}
