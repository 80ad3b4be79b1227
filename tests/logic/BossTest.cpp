// The boss: approach, settle, patrol, the damaged frames, the end of play.
#include "EnemyFixture.h"

class BossTest : public EnemyTest {
protected:
    // A game in the boss phase from its first update on, with nothing else
    // left to fly and a ship that outlasts the boss's fire, so that play
    // goes on for as long as a test needs.
    void startBossPhase(Size bossSize = {400, 200})
    {
        startWith({60, 60}, bossSize);
        destroySquads();
        player.life = 1 << 20;
        setKills(BossPhaseKills);
    }

    // Puts the boss settled at its hold column, patrolling.
    void settleAt(float y, int dir)
    {
        boss.x = BossHoldX;
        boss.hit.cx = BossHoldX + 200.0f;
        boss.y = y;
        boss.hit.cy = y + HalfOf(boss.height);
        boss.settle = 31;
        boss.dir = dir;
    }

    bool damagedShown() { return kit.shownOf("img/BossDamaged.png").size() == 1; }
};

TEST_F(BossTest, ResetAndDrawPosition)
{
    // An odd height puts y on a half pixel; the draw truncates it.
    startWith({60, 60}, {333, 201});
    EXPECT_EQ(boss.x, 1920.0f);
    EXPECT_EQ(boss.y, 439.5f);
    EXPECT_EQ(boss.hit.cx, 2120.0f);  // 200 right of x, whatever the width
    EXPECT_EQ(boss.hit.cy, 540.0f);
    EXPECT_EQ(boss.hit.r, 97.5f);
    EXPECT_EQ(boss.hp, 150);
    EXPECT_EQ(boss.speed, 3);
    EXPECT_EQ(boss.settle, 0);
    EXPECT_EQ(boss.dir, 0);
    EXPECT_FALSE(boss.damaged);
    frame();
    const auto drawn = kit.shownOf("img/Boss.png");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, DrawCall::Image);
    EXPECT_EQ(drawn[0].x, 1920);
    EXPECT_EQ(drawn[0].y, 439);
    EXPECT_TRUE(drawn[0].transparent);
}

TEST_F(BossTest, WaitsUntilTheTotalReaches25)
{
    startWith();
    destroySquads();
    setKills(24);
    frames(5);
    EXPECT_EQ(boss.x, 1920.0f);
    setKills(25);
    frame();
    EXPECT_EQ(boss.x, 1917.0f);
    EXPECT_EQ(boss.hit.cx, 2117.0f);
}

TEST_F(BossTest, ApproachSettleAndFirstPatrolStep)
{
    // Move steps counted from the first boss-phase update.
    struct Stage {
        int steps;
        float x;
        int settle;
        float dy;  // from the start y
    };
    const Stage stages[] = {
        {1, 1917.0f, 0, 0.0f},    {239, 1203.0f, 0, 0.0f},
        {240, 1200.0f, 1, 0.0f},                              // arrives: 1920 - 240 * 3
        {268, 1200.0f, 29, 0.0f},                             // still settling
        {269, 1200.0f, 30, 3.0f},                             // first patrol step, downward
        {270, 1200.0f, 31, 6.0f}, {300, 1200.0f, 31, 96.0f},  // settle stays at 31
    };
    startBossPhase({400, 100});  // start y 490, lower bound 830
    const float y0 = boss.y;
    int done = 0;
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.steps);
        frames(s.steps - done);
        done = s.steps;
        EXPECT_EQ(boss.x, s.x);
        EXPECT_EQ(boss.hit.cx, s.x + 200.0f);
        EXPECT_EQ(boss.settle, s.settle);
        EXPECT_EQ(boss.y, y0 + s.dy);
        EXPECT_EQ(boss.hit.cy, boss.y + 50.0f);
    }
}

TEST_F(BossTest, PatrolTurnsAreStrict)
{
    // Height 200: the lower bound is 930 - 200 = 730.
    struct Case {
        const char* name;
        float y0;
        int dir0;
        float y1;
        int dir1;
    };
    const Case cases[] = {
        {"down in the lane", 400.0f, 0, 403.0f, 0},
        {"ends exactly on 730: no turn", 727.0f, 0, 730.0f, 0},
        {"ends below 730: turns up", 727.5f, 0, 730.5f, 1},
        {"ends exactly on 150: no turn", 153.0f, 1, 150.0f, 1},
        {"ends above 150: turns down", 152.5f, 1, 149.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBossPhase();
        settleAt(c.y0, c.dir0);
        frame();
        EXPECT_EQ(boss.x, 1200.0f);
        EXPECT_EQ(boss.y, c.y1);
        EXPECT_EQ(boss.hit.cy, c.y1 + 100.0f);
        EXPECT_EQ(boss.dir, c.dir1);
    }
}

TEST_F(BossTest, PatrolStaysWithinOneStepOfTheBounds)
{
    startBossPhase();
    float lowest = boss.y, highest = boss.y;
    for (int n = 0; n < 900; n++) {
        frame();
        lowest = std::min(lowest, boss.y);
        highest = std::max(highest, boss.y);
    }
    // Both bounds were passed, by less than one step of 3.
    EXPECT_LT(lowest, 150.0f);
    EXPECT_GE(lowest, 147.0f);
    EXPECT_GT(highest, 730.0f);
    EXPECT_LE(highest, 733.0f);
    EXPECT_EQ(boss.x, 1200.0f);
}

TEST_F(BossTest, DamagedPictureShowsForThreeFramesAfterTheLastHit)
{
    // Frame numbers after the hit's frame; a second hit lands after `again`.
    struct Case {
        const char* name;
        int again;
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {"one hit", 0, {true, true, true, false, false, false}},
        {"second hit after two frames", 2, {true, true, true, true, true, false}},
        {"second hit after three frames", 3, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBossPhase();
        settleAt(400.0f, 0);
        frame();
        auto hitBoss = [] {
            boss.damaged = true;
            boss.flash = 0;
            boss.hp -= 1;
        };
        hitBoss();
        std::vector<bool> shown;
        for (int n = 1; n <= 6; n++) {
            frame();
            shown.push_back(damagedShown());
            EXPECT_EQ(kit.shownOf("img/Boss.png").size(), damagedShown() ? 0u : 1u);
            if (n == c.again)
                hitBoss();
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(BossTest, NoFlashBeforeTheBossHasSettled)
{
    startBossPhase();
    frame();
    boss.damaged = true;
    boss.flash = 0;
    frames(5);
    EXPECT_TRUE(boss.damaged);
    EXPECT_EQ(boss.flash, 0);
}

TEST_F(BossTest, PlayEndsOnceTheBossHasNoHitPoints)
{
    struct Case {
        int hp;
        bool ended;
    };
    const Case cases[] = {{1, false}, {0, true}, {-9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        startBossPhase();
        settleAt(400.0f, 0);
        frame();
        boss.hp = c.hp;
        const float y = boss.y;
        const float squadX = enemy2.x[0];
        frames(2);
        EXPECT_EQ(boss.y == y, c.ended);
        EXPECT_EQ(enemy2.x[0] == squadX, c.ended);
        EXPECT_EQ(kit.shownOf("img/Boss.png").size(), c.ended ? 0u : 1u);
    }
}
