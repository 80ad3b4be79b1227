// The enemy manager: the kill total, the wave schedule, the progress bar
// and the warning.
#include "EnemyFixture.h"

#include <set>

class EnemyManagerTest : public EnemyTest {
protected:
    // Release threshold of every instance, squad by squad, written out
    // independently of ReleaseTable so that a slip in either shows.
    static constexpr int Unused = -1;
    static constexpr int Thresholds[4][8] = {
        {2, 4, 4, 20, 15, 15, 0, Unused},
        {0, 0, 0, 6, 6, 6, 15, 15},
        {2, 2, 10, 10, 20, Unused, Unused, Unused},
        {4, 10, 10, 20, 20, Unused, Unused, Unused},
    };

    struct Starts {
        float e1[Enemy1::Count], e2[Enemy2::Count], e3[Enemy3::Count], e4[Enemy4::Count];
    };
    Starts starts()
    {
        Starts s;
        std::copy(enemy1.x, enemy1.x + Enemy1::Count, s.e1);
        std::copy(enemy2.x, enemy2.x + Enemy2::Count, s.e2);
        std::copy(enemy3.x, enemy3.x + Enemy3::Count, s.e3);
        std::copy(enemy4.x, enemy4.x + Enemy4::Count, s.e4);
        return s;
    }
    // Instances whose x has changed since `s`, as (squad, i) pairs.
    std::set<std::pair<int, int>> movedSince(const Starts& s)
    {
        std::set<std::pair<int, int>> moved;
        auto scan = [&](int squad, const float* now, const float* then, int count) {
            for (int i = 0; i < count; i++)
                if (now[i] != then[i])
                    moved.insert({squad, i});
        };
        scan(0, enemy1.x, s.e1, Enemy1::Count);
        scan(1, enemy2.x, s.e2, Enemy2::Count);
        scan(2, enemy3.x, s.e3, Enemy3::Count);
        scan(3, enemy4.x, s.e4, Enemy4::Count);
        return moved;
    }
    static std::set<std::pair<int, int>> releasedAt(int total)
    {
        std::set<std::pair<int, int>> released;
        for (int squad = 0; squad < 4; squad++)
            for (int i = 0; i < 8; i++)
                if (Thresholds[squad][i] != Unused && Thresholds[squad][i] <= total)
                    released.insert({squad, i});
        return released;
    }
    const DrawCall* bar()
    {
        const DrawCall* found = nullptr;
        for (const DrawCall& d : kit.shown)
            if (d.kind == DrawCall::Box) {
                EXPECT_EQ(found, nullptr) << "one bar per frame";
                found = &d;
            }
        return found;
    }
};

namespace {
// Just below and exactly at every row's threshold, and the last total
// before the boss phase.
std::vector<int> TotalsAtThresholds()
{
    std::vector<int> totals;
    for (const ReleaseRow& row : ReleaseTable) {
        if (row.threshold > 0)
            totals.push_back(row.threshold - 1);
        totals.push_back(row.threshold);
    }
    totals.push_back(BossPhaseKills - 1);
    return totals;
}
class ThresholdsAreInclusive : public EnemyManagerTest, public ::testing::WithParamInterface<int> {};
}  // namespace

TEST_P(ThresholdsAreInclusive, Case)
{
    const int total = GetParam();
    startWith();
    setKills(total);
    const Starts before = starts();
    frame();
    EXPECT_EQ(enemyManager.kills, total);
    EXPECT_EQ(movedSince(before), releasedAt(total));
}
INSTANTIATE_TEST_SUITE_P(EnemyManager, ThresholdsAreInclusive, ::testing::ValuesIn(TotalsAtThresholds()),
                         [](const auto& info) { return "total" + std::to_string(info.param); });

TEST_F(EnemyManagerTest, AFirstFrameMovesOnlyTheOpeningFour)
{
    startWith();
    const Starts before = starts();
    frame();
    EXPECT_EQ(movedSince(before), (std::set<std::pair<int, int>>{{0, 6}, {1, 0}, {1, 1}, {1, 2}}));
    const DrawCall* b = bar();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x2, 585);  // no width at 0 kills
}

TEST_F(EnemyManagerTest, TwoRowsCanBeReleasedInOneUpdate)
{
    startWith();
    setKills(1);
    frame();
    const Starts before = starts();
    setKills(4);  // passes 2 and 4 at once
    frame();
    EXPECT_EQ(movedSince(before), releasedAt(4));
    // Rows 2 and 3 took their first step together.
    EXPECT_EQ(enemy1.x[0], 2016.5f);
    EXPECT_EQ(enemy1.x[1], 2016.5f);
    EXPECT_EQ(enemy3.x[1], 2021.5f);  // y 230 lies in the upper half
    EXPECT_EQ(enemy4.x[0], 2015.0f);
    EXPECT_EQ(enemy2.x[3], 2020.0f);  // threshold 6 not yet met
}

TEST_F(EnemyManagerTest, ReleasedInstancesKeepMovingAfterDeath)
{
    startWith();
    frame();
    enemy2.hp[0] = 0;
    frames(5);
    EXPECT_EQ(enemy2.x[0], 1960.0f);
    EXPECT_EQ(enemy2.hit[0].cx, 1960.0f);
    // Not drawn: only instances 1..7 show.
    EXPECT_EQ(kit.shownOf("img/Enemy2.png").size(), 7u);
}

TEST_F(EnemyManagerTest, TheTotalIsSummedBeforeTheFlashesOfTheSameUpdate)
{
    startWith();
    setKills(0);
    enemy1.kills = 1;
    hit(enemy1, 6, 0);  // the killing hit, landed in the last frame
    frame();
    // The flash step counted the kill after the total had been summed.
    EXPECT_EQ(enemy1.kills, 2);
    EXPECT_EQ(enemyManager.kills, 1);
    EXPECT_EQ(enemy1.x[0], 2020.0f);  // row 2 waits for the next update
    frame();
    EXPECT_EQ(enemyManager.kills, 2);
    EXPECT_EQ(enemy1.x[0], 2016.5f);
    // The bar drawn at the start of the next frame shows the new total.
    frame();
    EXPECT_EQ(bar()->x2, 585 + 2 * 30);
}

TEST_F(EnemyManagerTest, TheTotalSumsAllFourSquads)
{
    startWith();
    enemy1.kills = 1;
    enemy2.kills = 2;
    enemy3.kills = 4;
    enemy4.kills = 8;
    frame();
    EXPECT_EQ(enemyManager.kills, 15);
}

namespace {
struct BarCase {
    const char* name;
    int total;
    int bossHp;
    int right;
    bool red;  // else yellow
};
const BarCase barCases[] = {
    {"no kills: no width", 0, 150, 585, false},
    {"one kill", 1, 150, 615, false},
    {"24 kills", 24, 150, 1305, false},
    {"boss phase: the boss's full hit points", 25, 150, 1335, true},
    {"one hit point lost", 25, 149, 1330, true},
    {"past 25 kills still red", 31, 1, 590, true},
    {"a missile drove the hit points below 0", 25, -3, 570, true},
};
class BarLengthAndColour : public EnemyManagerTest, public ::testing::WithParamInterface<BarCase> {};
}  // namespace

TEST_P(BarLengthAndColour, Case)
{
    const BarCase& c = GetParam();
    startWith();
    destroySquads();
    setKills(c.total);
    frame();  // the update sums the total
    boss.hp = c.bossHp;
    frame();
    const DrawCall* b = bar();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 585);
    EXPECT_EQ(b->y, 100);
    EXPECT_EQ(b->x2, c.right);
    EXPECT_EQ(b->y2, 110);
    EXPECT_EQ(b->color, c.red ? MakeColor(245, 0, 0) : MakeColor(245, 245, 0));
    EXPECT_TRUE(b->filled);
}
INSTANTIATE_TEST_SUITE_P(EnemyManager, BarLengthAndColour, ::testing::ValuesIn(barCases), CaseName<BarCase>);

TEST_F(EnemyManagerTest, WarningBlinksInTheFirstFiftyBossPhaseDraws)
{
    startWith();
    destroySquads();
    setKills(25);
    frame();  // the total reaches 25 in this frame's update
    EXPECT_TRUE(kit.shownOf("img/Warning.png").empty());

    auto blinkOver = [&](int count, int endPlayAt) {
        std::vector<int> shown;
        for (int n = 1; n <= count; n++) {
            if (n == endPlayAt)
                boss.hp = 0;
            frame();
            auto warning = kit.shownOf("img/Warning.png");
            if (!warning.empty()) {
                EXPECT_EQ(warning.size(), 1u);
                EXPECT_EQ(warning[0].x, 0);
                EXPECT_EQ(warning[0].y, 0);
                EXPECT_TRUE(warning[0].transparent);
                shown.push_back(n);
            }
        }
        return shown;
    };
    std::vector<int> expected;
    for (int n = 1; n <= 20; n++)
        expected.push_back(n);
    for (int n = 30; n <= 50; n++)
        expected.push_back(n);

    // Play ends at the 25th draw; the count goes on under the result.
    EXPECT_EQ(blinkOver(70, 25), expected);
    EXPECT_EQ(enemyManager.warningCount, 70);

    // A new game blinks again.
    frame({Key::Esc});
    frame();
    startPlay();
    destroySquads();
    setKills(25);
    frame();
    EXPECT_EQ(blinkOver(60, -1), expected);
}
