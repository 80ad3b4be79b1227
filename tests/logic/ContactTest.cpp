// Enemies that ram the ship or reach the base, and the endurance gauge.
#include "CombatFixture.h"

using ContactTest = CombatTest;

// The ship starts with its hit circle on (270, 540), radius 30; an
// instance's radius is 29, so centres closer than 59 touch.

namespace {
struct RamCase {
    const char* name;
    float x, y;
    int hp;
    int life, endurance, kills;
};
const RamCase ramCases[] = {
    {"ram", 300, 560, 5, 2, 6, 1},
    {"just out of the ship's reach", 329, 540, 5, 3, 6, 0},
    {"just inside the ship's reach", 328.5f, 540, 5, 2, 6, 1},
    {"left of the base line", 49.5f, 300, 5, 3, 5, 1},
    {"on the base line", 50, 300, 5, 3, 6, 0},
    {"already destroyed, at the base", 10, 300, 0, 3, 6, 0},
    {"already destroyed, on the ship", 270, 540, 0, 3, 6, 0},
};
class RamsAndTheBaseDestroyAndCount : public ContactTest, public ::testing::WithParamInterface<RamCase> {};
}  // namespace

TEST_P(RamsAndTheBaseDestroyAndCount, Case)
{
    const RamCase& c = GetParam();
    clearField();
    place(enemy1, 3, c.x, c.y, c.hp);  // not yet released: it stays put
    frame();
    EXPECT_EQ(player.life, c.life);
    EXPECT_EQ(endurance.endurance, c.endurance);
    EXPECT_EQ(enemy1.kills, c.kills);
    if (c.kills == 1)
        EXPECT_EQ(enemy1.hp[3], 0);
    else
        EXPECT_EQ(enemy1.hp[3], c.hp);
}
INSTANTIATE_TEST_SUITE_P(Contact, RamsAndTheBaseDestroyAndCount, ::testing::ValuesIn(ramCases),
                         CaseName<RamCase>);

namespace {
struct SeveralCase {
    const char* name;
    float x, y;  // where all three instances are put
    int life, endurance;
    int lifeAfter, enduranceAfter;
};
const SeveralCase severalCases[] = {
    // The ship's gate is tested once, not between instances.
    {"three rams on the last life", 270, 540, 1, 6, -2, 6},
    {"three at the base on the last point", 20, 300, 3, 1, 3, -2},
};
class SeveralInOneFrameCanDriveACountBelowZero : public ContactTest,
                                                 public ::testing::WithParamInterface<SeveralCase> {};
}  // namespace

TEST_P(SeveralInOneFrameCanDriveACountBelowZero, Case)
{
    const SeveralCase& c = GetParam();
    clearField();
    player.life = c.life;
    endurance.endurance = c.endurance;
    place(enemy1, 3, c.x, c.y);
    place(enemy2, 6, c.x, c.y);
    place(enemy4, 3, c.x, c.y);
    frame();
    EXPECT_EQ(player.life, c.lifeAfter);
    EXPECT_EQ(endurance.endurance, c.enduranceAfter);
    EXPECT_EQ(enemy1.kills + enemy2.kills + enemy4.kills, 3);
    EXPECT_EQ(enemy1.hp[3] + enemy2.hp[6] + enemy4.hp[3], 0);

    // Play has ended; the icons and the gauge show everything lost.
    frame();
    EXPECT_EQ(kit.shownOf("img/LostLife.png").size(), c.lifeAfter < 0 ? 3u : 0u);
    EXPECT_EQ(kit.shownOf("img/LostEndurance6.png").size(), c.enduranceAfter < 0 ? 1u : 0u);
}
INSTANTIATE_TEST_SUITE_P(Contact, SeveralInOneFrameCanDriveACountBelowZero, ::testing::ValuesIn(severalCases),
                         CaseName<SeveralCase>);

TEST_F(ContactTest, ABossShotThatTakesTheLastLifeLeavesNothingToRam)
{
    clearField();
    player.life = 1;
    holdBoss(390.0f);              // boss shots fly
    bossShoot(0, 300.0f, 540.0f);  // onto the ship after its flight
    place(enemy1, 3, 270.0f, 540.0f);
    frame();
    EXPECT_EQ(player.life, 0);
    EXPECT_EQ(bossShots[0].active, 0);
    EXPECT_EQ(enemy1.hp[3], 5);
    EXPECT_EQ(enemy1.kills, 0);
}

namespace {
struct CountedOnceCase {
    const char* name;
    ImageHandle PlayerShot::*kind;
    float x, y;  // the instance, and the shot's centre after its flight
    int life, endurance;
};
const CountedOnceCase countedOnceCases[] = {
    // Hit but not destroyed by a shot, then destroyed in the same frame.
    {"hit, then rams the ship", &PlayerShot::rapidImage, 300, 540, 2, 6},
    {"hit, then reaches the base", &PlayerShot::rapidImage, 30, 300, 3, 5},
    // Destroyed by the shot: the ram and the base pass it over.
    {"destroyed by a missile on the ship", &PlayerShot::missileImage, 300, 540, 3, 6},
    {"destroyed by a missile at the base", &PlayerShot::missileImage, 30, 300, 3, 6},
};
class AnInstanceIsCountedOnceHoweverItIsDestroyed : public ContactTest,
                                                    public ::testing::WithParamInterface<CountedOnceCase> {};
}  // namespace

TEST_P(AnInstanceIsCountedOnceHoweverItIsDestroyed, Case)
{
    const CountedOnceCase& c = GetParam();
    clearField();
    place(enemy1, 3, c.x, c.y);
    const float speed = c.kind == &PlayerShot::rapidImage ? 45.0f : 35.0f;
    shoot(0, c.kind, c.x - 22.0f - speed, c.y - 16.0f);
    frame();
    EXPECT_EQ(enemy1.hp[3], 0);
    EXPECT_EQ(player.life, c.life);
    EXPECT_EQ(endurance.endurance, c.endurance);
    frame();  // the squad's flash step
    frame();  // the manager sums the squads' kills
    EXPECT_EQ(enemy1.kills, 1);
    EXPECT_EQ(enemyManager.kills, 1);
    EXPECT_FALSE(enemy1.damaged[3]);
}
INSTANTIATE_TEST_SUITE_P(Contact, AnInstanceIsCountedOnceHoweverItIsDestroyed,
                         ::testing::ValuesIn(countedOnceCases), CaseName<CountedOnceCase>);

namespace {
struct GaugeCase {
    const char* name;
    int endurance;
    const char* overlay;  // nullptr: the plain gauge
};
const GaugeCase gaugeCases[] = {
    {"endurance 6: the plain gauge", 6, nullptr},        {"endurance 5", 5, "img/LostEndurance1.png"},
    {"endurance 4", 4, "img/LostEndurance2.png"},        {"endurance 3", 3, "img/LostEndurance3.png"},
    {"endurance 2", 2, "img/LostEndurance4.png"},        {"endurance 1", 1, "img/LostEndurance5.png"},
    {"endurance 0", 0, "img/LostEndurance6.png"},        {"endurance minus 1", -1, "img/LostEndurance6.png"},
    {"endurance minus 4", -4, "img/LostEndurance6.png"},
};
class TheGaugeShowsThePointsLost : public ContactTest, public ::testing::WithParamInterface<GaugeCase> {};
}  // namespace

TEST_P(TheGaugeShowsThePointsLost, Case)
{
    const GaugeCase& c = GetParam();
    const char* overlays[] = {"img/LostEndurance1.png", "img/LostEndurance2.png", "img/LostEndurance3.png",
                              "img/LostEndurance4.png", "img/LostEndurance5.png", "img/LostEndurance6.png"};
    endurance.endurance = c.endurance;
    frame();
    const auto gauge = kit.shownOf("img/Endurance.png");
    ASSERT_EQ(gauge.size(), 1u);
    EXPECT_EQ(gauge[0].x, 24);
    EXPECT_EQ(gauge[0].y, 951);
    EXPECT_TRUE(gauge[0].transparent);
    for (const char* overlay : overlays) {
        const auto drawn = kit.shownOf(overlay);
        const bool expected = c.overlay && std::string(c.overlay) == overlay;
        ASSERT_EQ(drawn.size(), expected ? 1u : 0u) << overlay;
        if (expected) {
            EXPECT_EQ(drawn[0].x, 24);
            EXPECT_EQ(drawn[0].y, 951);
            EXPECT_TRUE(drawn[0].transparent);
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Contact, TheGaugeShowsThePointsLost, ::testing::ValuesIn(gaugeCases),
                         CaseName<GaugeCase>);
