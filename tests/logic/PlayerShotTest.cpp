// The player's shots: fire cadence, flight, the order and effects of hits,
// and the dodgers' sidestep.
#include "CombatFixture.h"

using PlayerShotTest = CombatTest;

namespace {

constexpr float SpawnX = 288.0f;  // 88 right of the ship's start x 200

struct KindCase {
    const char* name;
    int modeKey;
    ImageHandle PlayerShot::*image;
    int interval;  // frames between shots with Space held
    float speed;
};

const KindCase Kinds[] = {
    {"rapid", Key::Z, &PlayerShot::rapidImage, 3, 45.0f},
    {"penetrate", Key::X, &PlayerShot::penetrateImage, 15, 55.0f},
    {"missile", Key::C, &PlayerShot::missileImage, 30, 35.0f},
};

// The slot that a shot left the ship into in the frame just run, or -1: a
// shot sits at the spawn point only until the next frame's flight.
int firedSlot()
{
    for (int i = 0; i < PlayerShotSlots; i++)
        if (playerShots[i].active == 1 && playerShots[i].x == SpawnX)
            return i;
    return -1;
}

}  // namespace

namespace {
class SpaceFiresByModeEveryFewFrames : public PlayerShotTest,
                                       public ::testing::WithParamInterface<KindCase> {};
}  // namespace

TEST_P(SpaceFiresByModeEveryFewFrames, Case)
{
    const KindCase& c = GetParam();
    clearField();
    std::vector<int> fired, expected;
    for (int n = 1; n <= 61; n++) {
        frame({c.modeKey, Key::Space});
        if (firedSlot() >= 0) {
            fired.push_back(n);
            const PlayerShot& shot = playerShots[firedSlot()];
            EXPECT_EQ(shot.image, shot.*c.image);
            EXPECT_EQ(shot.y, 524.0f);
            EXPECT_EQ(shot.hit.cx, 310.0f);  // 110 right of and 32 below the ship
            EXPECT_EQ(shot.hit.cy, 540.0f);
        }
        if (n == 2) {
            EXPECT_EQ(playerShots[0].x, SpawnX + c.speed);
            EXPECT_EQ(playerShots[0].hit.cx, 310.0f + c.speed);
        }
    }
    for (int n = 1; n <= 61; n += c.interval)
        expected.push_back(n);
    EXPECT_EQ(fired, expected);
}
INSTANTIATE_TEST_SUITE_P(PlayerShot, SpaceFiresByModeEveryFewFrames, ::testing::ValuesIn(Kinds),
                         CaseName<KindCase>);

namespace {
struct CooldownCase {
    const char* name;
    bool spaceHeldMeanwhile;
};
const CooldownCase cooldownCases[] = {{"Space held", true}, {"Space released", false}};
class CooldownOutlivesAModeChangeAndRunsWithoutSpace : public PlayerShotTest,
                                                       public ::testing::WithParamInterface<CooldownCase> {};
}  // namespace

TEST_P(CooldownOutlivesAModeChangeAndRunsWithoutSpace, Case)
{
    const CooldownCase& c = GetParam();
    clearField();
    frame({Key::C, Key::Space});  // a missile: 30 frames to wait
    ASSERT_EQ(firedSlot(), 0);
    EXPECT_EQ(player.fireWait, 29);
    int next = 0;
    for (int n = 2; n <= 40 && next == 0; n++) {
        if (n <= 30 && !c.spaceHeldMeanwhile)
            frame({Key::Z});
        else
            frame({Key::Z, Key::Space});
        if (n == 11) {
            EXPECT_EQ(player.fireWait, 19);
        }
        if (firedSlot() >= 0)
            next = n;
    }
    EXPECT_EQ(next, 31);
    const PlayerShot& shot = playerShots[firedSlot()];
    EXPECT_EQ(shot.image, shot.rapidImage);  // the new mode's kind
}
INSTANTIATE_TEST_SUITE_P(PlayerShot, CooldownOutlivesAModeChangeAndRunsWithoutSpace,
                         ::testing::ValuesIn(cooldownCases), CaseName<CooldownCase>);

TEST_F(PlayerShotTest, WithEverySlotBusyTheFirstFreeSlotFiresAtOnce)
{
    clearField();
    for (int i = 0; i < PlayerShotSlots; i++)
        shoot(i, &PlayerShot::rapidImage, -100000.0f, -5000.0f);  // far off, flying
    for (int n = 0; n < 5; n++) {
        frame({Key::Space});
        EXPECT_EQ(firedSlot(), -1);
        EXPECT_EQ(player.fireWait, 0);
    }
    playerShots[17].active = 0;
    playerShots[23].active = 0;
    frame({Key::Space});
    EXPECT_EQ(firedSlot(), 17);
    EXPECT_EQ(player.fireWait, 2);
}

namespace {
struct LeavingShotCase {
    const KindCase& kind;
    int hpAfter;
    int activeAfter;
};
const LeavingShotCase leavingShotCases[] = {
    {Kinds[0], 4, 0},
    {Kinds[1], 4, 1},  // a penetrating shot flies on past the edge
    {Kinds[2], 0, 0},
};
class AShotLeavingTheFieldStillHitsInThatFrame : public PlayerShotTest,
                                                 public ::testing::WithParamInterface<LeavingShotCase> {};
}  // namespace

TEST_P(AShotLeavingTheFieldStillHitsInThatFrame, Case)
{
    const LeavingShotCase& c = GetParam();
    clearField();
    PlayerShot& shot = shoot(0, c.kind.image, 1900.0f, 524.0f);
    const float after = 1900.0f + c.kind.speed;  // past 1920 after the flight
    place(enemy1, 3, after + 22.0f, 540.0f);
    frame();
    EXPECT_EQ(shot.x, after);
    EXPECT_EQ(enemy1.hp[3], c.hpAfter);
    EXPECT_TRUE(enemy1.damaged[3]);
    EXPECT_EQ(shot.active, c.activeAfter);

    frame();  // drawn where it hit only if it flew on; then it is gone
    const char* file = kit.fileOf(shot.*c.kind.image).c_str();
    EXPECT_EQ(kit.shownOf(file).size(), static_cast<size_t>(c.activeAfter));
    EXPECT_EQ(shot.active, 0);
}
INSTANTIATE_TEST_SUITE_P(PlayerShot, AShotLeavingTheFieldStillHitsInThatFrame,
                         ::testing::ValuesIn(leavingShotCases), CaseName<LeavingShotCase>);

TEST_F(PlayerShotTest, ARapidShotHitsEveryTargetItTouchesInOrderThenEnds)
{
    clearField();
    PlayerShot& shot = shoot(0, &PlayerShot::rapidImage, 600.0f, 384.0f);
    // After its flight the shot's centre is on (667, 400).
    place(enemy1, 3, 667.0f, 400.0f);
    place(enemy2, 6, 680.0f, 420.0f);
    place(enemy3, 4, 667.0f, 460.0f);  // 60 below: out of reach (39)
    enemy1.flash[3] = 5;
    enemy2.flash[6] = 5;
    frame();
    EXPECT_EQ(enemy1.hp[3], 4);
    EXPECT_EQ(enemy2.hp[6], 6);
    EXPECT_EQ(enemy3.hp[4], 15);
    EXPECT_TRUE(enemy1.damaged[3]);
    EXPECT_TRUE(enemy2.damaged[6]);
    EXPECT_FALSE(enemy3.damaged[4]);
    EXPECT_EQ(enemy1.flash[3], 0);
    EXPECT_EQ(enemy2.flash[6], 0);
    EXPECT_EQ(shot.active, 0);
}

TEST_F(PlayerShotTest, APenetratingShotHitsWhatItOverlapsOncePerFrame)
{
    clearField();
    holdBoss(390.0f);  // hit circle on (1400, 540), radius 147
    // The shot's centre starts at x 1100 and moves 55 a frame; it overlaps
    // the boss (reach 157) at 1265, 1320, 1375, 1430, 1485 and 1540.
    PlayerShot& shot = shoot(0, &PlayerShot::penetrateImage, 1078.0f, 524.0f);
    const int hpAfter[] = {150, 150, 149, 148, 147, 146, 145, 144, 144};
    for (int expected : hpAfter) {
        frame();
        EXPECT_EQ(boss.hp, expected) << "shot centre at " << shot.hit.cx;
        EXPECT_EQ(shot.active, 1);
    }
}

namespace {
struct MissileCase {
    const char* name;
    bool boss;
    int hpBefore;
    int hpAfter;
};
const MissileCase missileCases[] = {
    {"an instance at full hp", false, 15, 0},
    {"an instance at 1 hp", false, 1, 0},
    {"the boss at full hp", true, 150, 140},
    {"the boss below 10 goes negative", true, 4, -6},
};
class MissilesWipeOutInstancesButTakeTenFromTheBoss : public PlayerShotTest,
                                                      public ::testing::WithParamInterface<MissileCase> {};
}  // namespace

TEST_P(MissilesWipeOutInstancesButTakeTenFromTheBoss, Case)
{
    const MissileCase& c = GetParam();
    clearField();
    holdBoss(390.0f);
    // After its flight the missile's centre is on (1400, 540): the
    // boss's centre, or an instance placed there with the boss away.
    if (c.boss) {
        boss.hp = c.hpBefore;
    } else {
        holdBoss(600.0f);  // its circle now centres on 750: out of reach
        place(enemy3, 4, 1400.0f, 540.0f, c.hpBefore);
    }
    PlayerShot& shot = shoot(0, &PlayerShot::missileImage, 1343.0f, 524.0f);
    frame();
    EXPECT_EQ(c.boss ? boss.hp : enemy3.hp[4], c.hpAfter);
    EXPECT_EQ(shot.active, 0);
}
INSTANTIATE_TEST_SUITE_P(PlayerShot, MissilesWipeOutInstancesButTakeTenFromTheBoss,
                         ::testing::ValuesIn(missileCases), CaseName<MissileCase>);

namespace {
struct SettleCase {
    const char* name;
    int settle;
    int hpAfter;
    int activeAfter;
};
const SettleCase settleCases[] = {
    {"settle 0: passes through", 0, 150, 1},
    {"settle 29: passes through", 29, 150, 1},
    {"settle 30: settled, hits", 30, 149, 0},
    {"settle 31: hits", 31, 149, 0},
};
class ShotsPassThroughTheBossUntilItHasSettled : public PlayerShotTest,
                                                 public ::testing::WithParamInterface<SettleCase> {};
}  // namespace

TEST_P(ShotsPassThroughTheBossUntilItHasSettled, Case)
{
    const SettleCase& c = GetParam();
    clearField();
    holdBoss(390.0f, c.settle);
    PlayerShot& shot = shoot(0, &PlayerShot::rapidImage, 1333.0f, 524.0f);
    frame();
    EXPECT_EQ(boss.hp, c.hpAfter);
    EXPECT_EQ(boss.damaged, c.hpAfter != 150);
    EXPECT_EQ(shot.active, c.activeAfter);
}
INSTANTIATE_TEST_SUITE_P(PlayerShot, ShotsPassThroughTheBossUntilItHasSettled,
                         ::testing::ValuesIn(settleCases), CaseName<SettleCase>);

TEST_F(PlayerShotTest, OnceTheBossIsDownLaterSlotsOnlyFly)
{
    clearField();
    holdBoss(390.0f);
    boss.hp = 1;
    // Slot 0 brings the boss down, and in the same update still hits the
    // instance behind it.
    shoot(0, &PlayerShot::rapidImage, 1333.0f, 524.0f);
    place(enemy1, 3, 1400.0f, 540.0f);
    // Slot 1 flies onto an instance and right up to a dodger.
    PlayerShot& later = shoot(1, &PlayerShot::rapidImage, 733.0f, 684.0f);
    place(enemy2, 6, 800.0f, 700.0f);
    place(enemy4, 3, 803.0f, 684.0f);
    frame();
    EXPECT_EQ(boss.hp, 0);
    EXPECT_EQ(enemy1.hp[3], 4);
    EXPECT_EQ(later.x, 778.0f);
    EXPECT_EQ(later.active, 1);
    EXPECT_EQ(enemy2.hp[6], 7);
    EXPECT_FALSE(enemy2.damaged[6]);
    EXPECT_EQ(enemy4.hp[3], 3);
    EXPECT_EQ(enemy4.y[3], 684.0f);
}

namespace {
struct SidestepCase {
    const char* name;
    const KindCase& kind;
    float gap;    // instance x minus the shot's left edge, after the flight
    float above;  // shot y minus instance y
    float y;      // the instance's y
    float moved;  // change of the instance's y
    int frames = 1;
    int hp = 3;
};
const KindCase& rapid = Kinds[0];
const SidestepCase sidestepCases[] = {
    {"level: moves up", rapid, 25, 0, 540, -25},
    {"shot below: moves up", rapid, 25, 1, 540, -25},
    {"shot above: moves down", rapid, 25, -1, 540, 25},
    {"gap 0: no step", rapid, 0, 0, 540, 0},
    {"gap just above 0", rapid, 0.5f, 0, 540, -25},
    {"gap just below 50", rapid, 49.5f, 0, 540, -25},
    {"gap 50: no step", rapid, 50, 0, 540, 0},
    {"shot 150 below: no step", rapid, 25, 150, 540, 0},
    {"shot 149 below", rapid, 25, 149, 540, -25},
    {"shot 150 above: no step", rapid, 25, -150, 540, 0},
    {"shot 149 above", rapid, 25, -149, 540, 25},
    {"at y 210: no step", rapid, 25, 0, 210, 0},
    {"just below 210", rapid, 25, 0, 210.5f, -25},
    {"at y 870: no step", rapid, 25, 0, 870, 0},
    {"just above 870", rapid, 25, 0, 869.5f, -25},
    {"destroyed: no step", rapid, 25, 0, 540, 0, 1, 0},
    // 52 ahead, then 3 past: the gap never lies between 0 and 50.
    {"jumped over", Kinds[1], 52, 0, 540, 0, 2},
};
class DodgersSidestepOnlyInsideTheirBounds : public PlayerShotTest,
                                             public ::testing::WithParamInterface<SidestepCase> {};
}  // namespace

TEST_P(DodgersSidestepOnlyInsideTheirBounds, Case)
{
    const SidestepCase& c = GetParam();
    clearField();
    place(enemy4, 3, 1000.0f, c.y, c.hp);
    shoot(0, c.kind.image, 1000.0f - c.gap - c.kind.speed, c.y + c.above);
    for (int n = 0; n < c.frames; n++)
        frame();
    EXPECT_EQ(enemy4.y[3], c.y + c.moved);
    EXPECT_EQ(enemy4.hit[3].cy, enemy4.y[3]);
    EXPECT_EQ(enemy4.x[3], 1000.0f);
    EXPECT_EQ(enemy4.hit[3].cx, 1000.0f);
}
INSTANTIATE_TEST_SUITE_P(PlayerShot, DodgersSidestepOnlyInsideTheirBounds, ::testing::ValuesIn(sidestepCases),
                         CaseName<SidestepCase>);
