// The boss's shots: the fire count, the spawn point, the gate on the boss's
// hold column, flight, the ship and the end of the field.
#include "CombatFixture.h"

using BossShotTest = CombatTest;

namespace {

// While the boss waits beyond the edge (x 1920, picture 300 high, top at
// 390) its shots start one shot-width right of x and half a shot below
// its middle.
constexpr float WaitingSpawnX = 1944.0f;
constexpr float WaitingSpawnY = 552.0f;

// Moves the ship (draw position) and its hit circle together.
void putShip(float x, float y)
{
    player.x = x;
    player.y = y;
    player.hit.cx = x + 70.0f;
    player.hit.cy = y + 32.0f;
}

}  // namespace

TEST_F(BossShotTest, OneShotEvery50FramesIntoTheLowestFreeSlot)
{
    clearField();
    auto run = [&](int frames) {
        for (int n = 0; n < frames; n++)
            frame();
    };
    run(49);
    EXPECT_TRUE(activeBossShots().empty());
    run(1);
    EXPECT_EQ(activeBossShots(), std::vector<int>{0});
    EXPECT_EQ(bossShots[0].x, WaitingSpawnX);
    EXPECT_EQ(bossShots[0].y, WaitingSpawnY);
    EXPECT_EQ(bossShots[0].hit.cx, WaitingSpawnX);
    EXPECT_EQ(bossShots[0].hit.cy, WaitingSpawnY);
    EXPECT_EQ(bossShots[0].hit.r, 12.0f);
    run(50);
    EXPECT_EQ(activeBossShots(), (std::vector<int>{0, 1}));
    bossShots[0].active = 0;
    run(50);
    EXPECT_EQ(activeBossShots(), (std::vector<int>{0, 1}));
    run(50);
    EXPECT_EQ(activeBossShots(), (std::vector<int>{0, 1, 2}));
    // Only slot 0 counts.
    EXPECT_EQ(bossShots[0].fireCount, 200);
    EXPECT_EQ(bossShots[1].fireCount, 0);
}

TEST_F(BossShotTest, WithEverySlotInFlightATurnPassesAndTheCountGoesOn)
{
    clearField();
    for (int i = 0; i < BossShotSlots; i++)
        bossShoot(i, 5000.0f, 100.0f);  // waiting: the boss has not arrived
    for (int n = 0; n < 50; n++)
        frame();
    EXPECT_EQ(activeBossShots().size(), 30u);
    EXPECT_EQ(bossShots[0].fireCount, 50);
    bossShots[7].active = 0;
    bossShots[4].active = 0;
    for (int n = 0; n < 49; n++)
        frame();
    EXPECT_EQ(bossShots[4].active, 0);
    frame();
    EXPECT_EQ(bossShots[4].active, 1);
    EXPECT_EQ(bossShots[4].x, WaitingSpawnX);
    EXPECT_EQ(bossShots[7].active, 0);
}

TEST_F(BossShotTest, ShotsWaitUnseenUntilTheBossArrivesThenFlyTogether)
{
    clearField();
    putShip(200.0f, 150.0f);  // out of the shots' line
    auto noShotDrawn = [&] { return kit.shownOf("img/BossShot.png").empty(); };
    for (int n = 1; n <= 200; n++) {
        frame();
        ASSERT_TRUE(noShotDrawn()) << n;
    }
    ASSERT_EQ(activeBossShots(), (std::vector<int>{0, 1, 2, 3}));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(bossShots[i].x, WaitingSpawnX);

    // The boss phase: the boss slides in, 3 a frame, and reaches its hold
    // column on its 240th move, in frame 440. Shots started on the way
    // start where the boss is then, and wait too.
    enemy1.kills = 25;
    float before[BossShotSlots];
    for (int n = 201; n < 440; n++) {
        frame();
        ASSERT_TRUE(noShotDrawn()) << n;
    }
    ASSERT_EQ(boss.x, 1203.0f);
    ASSERT_EQ(activeBossShots().size(), 8u);
    EXPECT_EQ(bossShots[4].x, 1770.0f + 24.0f);  // fired in frame 250
    for (int i = 0; i < BossShotSlots; i++)
        before[i] = bossShots[i].x;

    frame();  // 440: the boss arrives; every waiting shot moves at once
    ASSERT_EQ(boss.x, 1200.0f);
    EXPECT_TRUE(noShotDrawn());  // drawn before the boss arrived
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(bossShots[i].x, before[i] - 30.0f) << i;

    frame();
    const auto drawn = kit.shownOf("img/BossShot.png");
    ASSERT_EQ(drawn.size(), 8u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(drawn[i].x, static_cast<int>(WaitingSpawnX) - 30);
}

namespace {
// The ship's circle is on (270, 540), radius 30; a shot's is 12.
struct ShipHitCase {
    const char* name;
    int shots;    // all at one point
    float below;  // the point's distance below the ship's centre
    int life;
    int lifeAfter;
    int stillFlying;
};
const ShipHitCase shipHitCases[] = {
    {"one shot costs a life", 1, 0, 3, 2, 0},          {"two in one frame cost two", 2, 0, 3, 1, 0},
    {"past the last life they fly on", 4, 0, 3, 0, 1}, {"centres 42 apart do not touch", 1, 42, 3, 3, 1},
    {"centres 41.5 apart touch", 1, 41.5f, 3, 2, 0},
};
class ShotsAgainstTheShip : public BossShotTest, public ::testing::WithParamInterface<ShipHitCase> {};
}  // namespace

TEST_P(ShotsAgainstTheShip, Case)
{
    const ShipHitCase& c = GetParam();
    clearField();
    holdBoss(150.0f);
    player.life = c.life;
    for (int i = 0; i < c.shots; i++)
        bossShoot(i, 300.0f, 540.0f + c.below);
    frame();
    EXPECT_EQ(player.life, c.lifeAfter);
    EXPECT_EQ(static_cast<int>(activeBossShots().size()), c.stillFlying);
}
INSTANTIATE_TEST_SUITE_P(BossShot, ShotsAgainstTheShip, ::testing::ValuesIn(shipHitCases),
                         CaseName<ShipHitCase>);

namespace {
struct FieldEndCase {
    const char* name;
    float x;  // before its flight
    int activeAfter;
};
const FieldEndCase fieldEndCases[] = {
    {"from 76 to 46: still in flight", 76.0f, 1},
    {"from 75 to 45 exactly: still in flight", 75.0f, 1},
    {"from 74.5 to 44.5: past 45, ended", 74.5f, 0},
};
class AShotEndsOnlyOncePastX45 : public BossShotTest, public ::testing::WithParamInterface<FieldEndCase> {};
}  // namespace

TEST_P(AShotEndsOnlyOncePastX45, Case)
{
    const FieldEndCase& c = GetParam();
    clearField();
    holdBoss(150.0f);
    BossShot& shot = bossShoot(0, c.x, 900.0f);  // below the ship
    frame();
    EXPECT_EQ(shot.x, c.x - 30.0f);
    EXPECT_EQ(shot.active, c.activeAfter);
    frame();
    EXPECT_EQ(kit.shownOf("img/BossShot.png").size(), static_cast<size_t>(c.activeAfter));
}
INSTANTIATE_TEST_SUITE_P(BossShot, AShotEndsOnlyOncePastX45, ::testing::ValuesIn(fieldEndCases),
                         CaseName<FieldEndCase>);

TEST_F(BossShotTest, DrawnCentredOnItsPoint)
{
    clearField();
    holdBoss(150.0f);
    bossShoot(3, 700.7f, 300.5f);
    frame();
    const auto drawn = kit.shownOf("img/BossShot.png");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, DrawCall::Rotated);
    EXPECT_EQ(drawn[0].x, 700);
    EXPECT_EQ(drawn[0].y, 300);
    EXPECT_EQ(drawn[0].cx, 12);
    EXPECT_EQ(drawn[0].cy, 12);
    EXPECT_EQ(drawn[0].scale, 1.0);
    EXPECT_EQ(drawn[0].angle, 0.0);
    EXPECT_TRUE(drawn[0].transparent);
}

TEST_F(BossShotTest, ABossBroughtDownFiresNoMore)
{
    clearField();
    holdBoss(390.0f);
    boss.hp = 1;
    bossShots[0].fireCount = 49;                         // this frame would fire
    shoot(0, &PlayerShot::rapidImage, 1333.0f, 524.0f);  // onto the boss
    frame();
    EXPECT_EQ(boss.hp, 0);
    EXPECT_EQ(bossShots[0].fireCount, 49);
    EXPECT_TRUE(activeBossShots().empty());
}
