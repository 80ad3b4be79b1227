// Drawing the squads: positions, spin, the damaged frame and the flash
// step's kill count.
#include "EnemyFixture.h"

using EnemyDrawTest = EnemyTest;

TEST_F(EnemyDrawTest, LivingInstancesAreDrawnCentredAndTruncated)
{
    startWith({37, 61});               // picture point (18.5, 30.5) truncated to (18, 30)
    place(enemy3, 1, -2.5f, 100.75f);  // toward zero: -2, not -3
    enemy3.hp[4] = 0;
    enemy3.hp[2] = -4;
    frame();
    const auto drawn = kit.shownOf("img/Enemy3.png");
    ASSERT_EQ(drawn.size(), 3u);  // instances 0, 1 and 3
    EXPECT_EQ(drawn[1].kind, DrawCall::Rotated);
    EXPECT_EQ(drawn[1].x, -2);
    EXPECT_EQ(drawn[1].y, 100);
    for (const DrawCall& d : drawn) {
        EXPECT_EQ(d.cx, 18);
        EXPECT_EQ(d.cy, 30);
        EXPECT_EQ(d.scale, 1.0);
        EXPECT_TRUE(d.transparent);
    }
    EXPECT_EQ(drawn[2].y, 540);  // instance 3
}

TEST_F(EnemyDrawTest, SquadsAreDrawnOverTheBossInSquadOrder)
{
    startWith();
    frame();
    std::vector<std::string> order;
    for (const DrawCall& d : kit.shown)
        if (d.file.starts_with("img/Enemy") || d.file.starts_with("img/Boss"))
            if (order.empty() || order.back() != d.file)
                order.push_back(d.file);
    EXPECT_EQ(order, (std::vector<std::string>{"img/Boss.png", "img/Enemy1.png", "img/Enemy2.png",
                                               "img/Enemy3.png", "img/Enemy4.png"}));
}

TEST_F(EnemyDrawTest, SpinAngleRunsOnAcrossGames)
{
    // Each squad turns by 0.04 per draw step of its own; a new game goes
    // on from where the last one left off.
    startWith();
    const float start[] = {Enemy1::spinAngle, Enemy2::spinAngle, Enemy3::spinAngle, Enemy4::spinAngle};
    frames(3);
    frame({Key::Esc});  // four play draws
    frame();            // SceneInit and title frames: no squad draws
    startPlay();
    frame();  // the fifth
    const char* files[] = {"img/Enemy1.png", "img/Enemy2.png", "img/Enemy3.png", "img/Enemy4.png"};
    for (int squad = 0; squad < 4; squad++) {
        SCOPED_TRACE(files[squad]);
        float angle = start[squad];
        for (int n = 0; n < 5; n++)
            angle += 0.04f;
        const auto drawn = kit.shownOf(files[squad]);
        ASSERT_FALSE(drawn.empty());
        for (const DrawCall& d : drawn)
            EXPECT_EQ(d.angle, static_cast<double>(angle));
    }
    EXPECT_EQ(Enemy1::spinAngle, kit.shownOf(files[0])[0].angle);
}

TEST_F(EnemyDrawTest, SpinsEvenWithNoInstanceLeft)
{
    startWith();
    destroySquads();
    const float before = Enemy2::spinAngle;
    frames(2);
    EXPECT_EQ(Enemy2::spinAngle, before + 0.04f + 0.04f);
}

namespace {
struct HitCase {
    const char* name;
    int hpLeft;
    bool damagedShown;
    int kills;
};
const HitCase hitCases[] = {
    {"survives: one damaged frame", 2, true, 0},
    {"last hit point: no damaged frame, one kill", 0, false, 1},
    {"missile overkill: one kill", -8, false, 1},
};
class AHitShowsOneDamagedFrameOrCountsOneKill : public EnemyDrawTest,
                                                public ::testing::WithParamInterface<HitCase> {};
}  // namespace

TEST_P(AHitShowsOneDamagedFrameOrCountsOneKill, Case)
{
    const HitCase& c = GetParam();
    startWith();
    frame();
    // Squads with their damaged picture after flash[] (Enemy1) and
    // ahead of it (Enemy4) behave alike.
    hit(enemy1, 6, c.hpLeft);
    hit(enemy4, 2, c.hpLeft);
    std::vector<bool> damagedFrames1, damagedFrames4;
    for (int n = 0; n < 3; n++) {
        frame();
        damagedFrames1.push_back(kit.shownOf("img/Enemy1Damaged.png").size() == 1);
        damagedFrames4.push_back(kit.shownOf("img/Enemy4Damaged.png").size() == 1);
        EXPECT_EQ(kit.shownOf("img/Enemy1.png").size(), c.damagedShown ? 6u + (n > 0) : 6u);
    }
    const std::vector<bool> expected = {c.damagedShown, false, false};
    EXPECT_EQ(damagedFrames1, expected);
    EXPECT_EQ(damagedFrames4, expected);
    EXPECT_EQ(enemy1.kills, c.kills);
    EXPECT_EQ(enemy4.kills, c.kills);
    EXPECT_FALSE(enemy1.damaged[6]);
    EXPECT_EQ(enemy1.flash[6], 1);
}
INSTANTIATE_TEST_SUITE_P(EnemyDraw, AHitShowsOneDamagedFrameOrCountsOneKill, ::testing::ValuesIn(hitCases),
                         CaseName<HitCase>);

TEST_F(EnemyDrawTest, DamagedPictureStaysOnTheFrozenField)
{
    // A hit landing in the last frame that updates is never flashed off.
    startWith();
    frame();
    hit(enemy2, 1, 3);
    player.life = 0;
    frames(3);
    EXPECT_EQ(kit.shownOf("img/Enemy2Damaged.png").size(), 1u);
    EXPECT_TRUE(enemy2.damaged[1]);
}
