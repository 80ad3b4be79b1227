// Whole games through the real scene loop, and the combat steps' places in
// start-up, SceneInit and the play frame.
#include <algorithm>
#include <string>
#include <vector>

#include "CombatFixture.h"
#include "support/Pilot.h"

namespace {

// Checks the order of image loads and draws against the lists the kit records, then how play ends.
// The order tests set the global records by hand, run single frames and compare what was recorded;
// findFile gives them the first match, or end() when the file is absent. The table of endings sets
// one counter at a time to zero or below and demands a still field. The scripted games let a pilot
// hold the keys frame by frame until PlayHasEnded, check which counter ran out, and finish with
// expectFrozen.
std::vector<std::string>::const_iterator findFile(const std::vector<std::string>& files, const char* file)
{
    return std::find(files.begin(), files.end(), file);
}

}  // namespace

// --- where the steps run ---

using CombatOrderTest = CombatTest;

TEST_F(CombatOrderTest, ShotSlotsLoadInterleavedAndTheGaugeBetweenBackdropAndResult)
{
    const std::vector<std::string>& files = kit.loaded;
    // This file serves as the anchor: the shot images are expected right behind it, so the
    // iterator steps one past it before the slots are compared.
    auto first = findFile(files, "img/BossDamaged.png");  // the enemy manager's last
    ASSERT_NE(first, files.end());
    ++first;
    const std::vector<std::string> slot = {"img/RapidShot.png", "img/PenetrateShot.png",
                                           "img/MissileShot.png", "img/BossShot.png"};
    // Thirty groups of four make 120 entries. Loading all of one side's slots before the other's
    // would already fail at i = 0, where the fourth file has to be the boss's.
    for (int i = 0; i < 30; i++) {
        SCOPED_TRACE(i);
        // Asserted before the range is built, since first + 4 must not pass the end of the list.
        ASSERT_LE(4, files.end() - first);
        EXPECT_EQ(std::vector<std::string>(first, first + 4), slot);
        first += 4;
    }
    EXPECT_EQ(*first, "img/Title.png");  // the title's load comes next

    auto gauge = findFile(files, "img/Endurance.png");
    ASSERT_NE(gauge, files.end());
    EXPECT_EQ(*(gauge - 1), "img/MapFrame.png");
    const std::vector<std::string> endurance = {
        "img/Endurance.png",      "img/LostEndurance1.png", "img/LostEndurance2.png",
        "img/LostEndurance3.png", "img/LostEndurance4.png", "img/LostEndurance5.png",
        "img/LostEndurance6.png",
    };
    // Eight entries: the seven gauge pictures and the one behind them, which is read last.
    ASSERT_LE(8, files.end() - gauge);
    EXPECT_EQ(std::vector<std::string>(gauge, gauge + 7), endurance);
    EXPECT_EQ(*(gauge + 7), "img/Result.png");
}

TEST_F(CombatOrderTest, TheGaugeAndTheShotsTakeTheirPlacesInTheDraw)
{
    clearField();
    holdBoss(150.0f);
    enemy1.hp[3] = 5;  // one instance drawn, waiting off screen
    // Each shot gets its own x so that the draw list tells the slots apart. Drawing all the
    // player's shots first would give 100, 101, 500, 501 instead of the order expected below.
    shoot(0, &PlayerShot::rapidImage, 100.0f, 300.0f);
    shoot(1, &PlayerShot::rapidImage, 101.0f, 300.0f);
    bossShoot(0, 500.0f, 900.0f);
    bossShoot(1, 501.0f, 900.0f);
    frame();
    std::vector<std::string> files;
    std::vector<int> shotXs;
    for (const DrawCall& d : kit.shown) {
        files.push_back(d.file);
        if (d.file == "img/RapidShot.png" || d.file == "img/BossShot.png")
            shotXs.push_back(d.x);
    }
    auto gauge = findFile(files, "img/Endurance.png");
    EXPECT_LT(findFile(files, "img/PlayerMode1.png"), gauge);
    EXPECT_LT(gauge, findFile(files, "img/Boss.png"));
    EXPECT_LT(findFile(files, "img/Enemy1.png"), findFile(files, "img/RapidShot.png"));
    // Slot by slot: the player's shot, then the boss's.
    EXPECT_EQ(shotXs, (std::vector<int>{100, 500, 101, 501}));
}

TEST_F(CombatOrderTest, EscStartsTheNextGameWithNoShotsAndAFullBase)
{
    clearField();
    holdBoss(150.0f);
    shoot(4, &PlayerShot::missileImage, 100.0f, 300.0f);
    bossShoot(6, 500.0f, 900.0f);
    // A count in mid-run, so that the 0 expected after the restart can only come from a reset.
    bossShots[0].fireCount = 37;
    endurance.endurance = 2;
    frame({Key::Esc});
    frame({Key::Enter});
    EXPECT_TRUE(activePlayerShots().empty());
    EXPECT_TRUE(activeBossShots().empty());
    EXPECT_EQ(bossShots[0].fireCount, 0);
    EXPECT_EQ(endurance.endurance, 6);
    // Slots 4 and 6 are the two used above: besides being inactive, they must have their starting
    // picture and size back, or the next shot from them could inherit the old ones.
    EXPECT_EQ(playerShots[4].image, playerShots[4].rapidImage);
    EXPECT_EQ(bossShots[6].width, 24);
    EXPECT_EQ(bossShots[6].hit.r, 12.0f);
}

namespace {
// The three counters that can end play. Each row brings just one of them to zero or below and
// leaves the others at 3, 6 or 150, so a failure points to a single condition. The negative rows
// catch an end test that only compares with zero.
struct EndedCase {
    const char* name;
    int life, endurance, bossHp;
};
const EndedCase endedCases[] = {
    {"no lives", 0, 6, 150},           {"lives below 0", -1, 6, 150}, {"no endurance", 3, 0, 150},
    {"endurance below 0", 3, -2, 150}, {"boss down", 3, 6, 0},        {"boss below 0", 3, 6, -4},
};
class OncePlayHasEndedTheFieldFreezes : public CombatOrderTest,
                                        public ::testing::WithParamInterface<EndedCase> {};
}  // namespace

TEST_P(OncePlayHasEndedTheFieldFreezes, Case)
{
    const EndedCase& c = GetParam();
    holdBoss(300.0f);
    shoot(2, &PlayerShot::penetrateImage, 700.0f, 300.0f);
    bossShoot(5, 900.0f, 850.0f);
    // Both counters are left part-way, so even one step of either in the three frames below would
    // show.
    bossShots[0].fireCount = 49;
    player.fireWait = 2;
    player.life = c.life;
    endurance.endurance = c.endurance;
    boss.hp = c.bossHp;
    const float enemyX = enemy2.x[0];  // released from the start
    for (int n = 0; n < 3; n++) {
        // Keys that would fire, move the ship and change its mode during play; the position, image
        // and wait checked next show that none of them is acted on.
        frame({Key::Space, Key::Up, Key::C});
        EXPECT_EQ(player.y, 508.0f);
        EXPECT_EQ(player.image, player.modeImage1);
        EXPECT_EQ(player.fireWait, 2);
        EXPECT_EQ(playerShots[2].x, 700.0f);
        // Exactly slot 2: the old shot is kept and Space has added none.
        EXPECT_EQ(activePlayerShots(), std::vector<int>{2});
        EXPECT_EQ(bossShots[5].x, 900.0f);
        EXPECT_EQ(bossShots[0].fireCount, 49);
        EXPECT_EQ(enemy2.x[0], enemyX);
        EXPECT_EQ(boss.y, 300.0f);
        // The counters stay as they were set, negative ones included: a life of -1 is still -1
        // after the frame.
        EXPECT_EQ(player.life, c.life);
        EXPECT_EQ(endurance.endurance, c.endurance);
        // Still drawn where they stopped, under the result screen.
        ASSERT_EQ(kit.shownOf("img/PenetrateShot.png").size(), 1u);
        EXPECT_EQ(kit.shownOf("img/PenetrateShot.png")[0].x, 700);
        ASSERT_EQ(kit.shownOf("img/BossShot.png").size(), 1u);
        EXPECT_EQ(kit.shownOf("img/Endurance.png").size(), 1u);
        EXPECT_EQ(kit.shownOf("img/Result.png").size(), 1u);
    }
}
INSTANTIATE_TEST_SUITE_P(CombatOrder, OncePlayHasEndedTheFieldFreezes, ::testing::ValuesIn(endedCases),
                         CaseName<EndedCase>);

// --- scripted games ---

class ScriptedGameTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        useShippedSizes();
        startPlay();
    }

    // Plays until play ends (or the frame limit), the pilot choosing the
    // keys of every frame. Returns the number of play frames that ran.
    long play(Pilot& pilot, long limit = 20000)
    {
        long n = 0;
        // The end is tested before each frame, so a game already over returns 0. Reaching the
        // limit also leaves the loop, which is why callers assert PlayHasEnded afterwards.
        while (n < limit && !PlayHasEnded(player, boss, endurance)) {
            // Keys from the frame before are let go first; otherwise they would stay held
            // alongside the pilot's new choice.
            kit.releaseAll();
            pilot.holdPlayKeys(kit.keys);
            runFrames(1);
            n++;
        }
        return n;
    }

    // Runs a few more frames once play has ended: nothing on the field
    // moves any more, and the result screen slides in over it.
    void expectFrozen()
    {
        // Copies, not references: the globals go on through 30 more frames and are then compared
        // with these values.
        const Player ship = player;
        const Enemy2 squad = enemy2;
        const Boss heldBoss = boss;
        const int base = endurance.endurance;
        float shotX[PlayerShotSlots], bossShotX[BossShotSlots];
        for (int i = 0; i < PlayerShotSlots; i++)
            shotX[i] = playerShots[i].x;
        for (int i = 0; i < BossShotSlots; i++)
            bossShotX[i] = bossShots[i].x;
        for (int n = 0; n < 30; n++)
            frame({Key::Space, Key::Up, Key::Left});
        EXPECT_EQ(player.x, ship.x);
        EXPECT_EQ(player.y, ship.y);
        EXPECT_EQ(player.life, ship.life);
        EXPECT_EQ(endurance.endurance, base);
        EXPECT_EQ(boss.x, heldBoss.x);
        EXPECT_EQ(boss.y, heldBoss.y);
        EXPECT_EQ(boss.hp, heldBoss.hp);
        for (int i = 0; i < Enemy2::Count; i++)
            EXPECT_EQ(enemy2.x[i], squad.x[i]);
        for (int i = 0; i < PlayerShotSlots; i++)
            EXPECT_EQ(playerShots[i].x, shotX[i]);
        for (int i = 0; i < BossShotSlots; i++)
            EXPECT_EQ(bossShots[i].x, bossShotX[i]);
        EXPECT_EQ(kit.shownOf("img/Result.png").size(), 1u);
    }
};

TEST_F(ScriptedGameTest, AGameWonAgainstTheBoss)
{
    Pilot pilot = Winner();
    play(pilot);
    // Tells a finished game from one that merely ran into the frame limit; without it the counters
    // below could be those of an unfinished game.
    ASSERT_TRUE(PlayHasEnded(player, boss, endurance));
    EXPECT_LE(boss.hp, 0);
    EXPECT_GE(player.life, 1);
    EXPECT_GE(endurance.endurance, 1);
    EXPECT_EQ(enemyManager.kills, 25);
    // One more frame, so that the draws examined next belong to a frame that began with play
    // already over.
    frame();
    EXPECT_TRUE(kit.shownOf("img/Boss.png").empty());
    expectFrozen();
}

TEST_F(ScriptedGameTest, AGameLostByLives)
{
    Pilot pilot;
    pilot.style = PilotStyle::Ram;
    play(pilot);
    ASSERT_TRUE(PlayHasEnded(player, boss, endurance));
    EXPECT_EQ(player.life, 0);
    EXPECT_GE(endurance.endurance, 1);
    // Still the full 150, so this game ended without the boss losing a point.
    EXPECT_EQ(boss.hp, 150);
    frame();
    EXPECT_TRUE(kit.shownOf("img/PlayerMode1.png").empty());
    EXPECT_EQ(kit.shownOf("img/LostLife.png").size(), 3u);
    expectFrozen();
}

TEST_F(ScriptedGameTest, AGameLostByEndurance)
{
    Pilot pilot;
    pilot.style = PilotStyle::Evade;
    play(pilot);
    ASSERT_TRUE(PlayHasEnded(player, boss, endurance));
    EXPECT_LE(endurance.endurance, 0);
    EXPECT_GE(player.life, 1);
    EXPECT_EQ(boss.hp, 150);
    frame();
    // The base starts at 6, so with all six points gone the sixth damage picture is the one shown.
    EXPECT_EQ(kit.shownOf("img/LostEndurance6.png").size(), 1u);
    expectFrozen();
}
