// The result screen: the slide in over the frozen field, and the numbers
// once it has arrived.
#include "ScreenFixture.h"

struct DigitAt {
    std::string file;
    int x, y;
    bool operator==(const DigitAt&) const = default;
};

static std::ostream& operator<<(std::ostream& out, const DigitAt& d)
{
    return out << d.file << " at (" << d.x << ", " << d.y << ")";
}

// Where the four digits stand: tens and ones of the kill count, lives lost,
// endurance points lost.
static std::vector<DigitAt> digits(int tens, int ones, int lives, int endurance)
{
    auto file = [](int digit) { return "img/" + std::to_string(digit) + ".png"; };
    return {
        {file(tens), 604, 245}, {file(ones), 667, 245}, {file(lives), 667, 482}, {file(endurance), 667, 719}};
}

class ResultTest : public ScreenTest {
protected:
    // Play runs for a few frames, then ends; result frames count from 1
    // from here.
    void finishGame(long runningFrames = 5)
    {
        enterPlay();
        runToFrame(runningFrames);
        endPlay();
        framesBefore = kit.frames;
    }

    // The digit pictures drawn in the last frame shown, in drawing order.
    std::vector<DigitAt> digitsShown() const
    {
        std::vector<DigitAt> digits;
        for (const DrawCall& d : kit.shown)
            if (d.file.size() == 9 && d.file.compare(0, 4, "img/") == 0 && std::isdigit(d.file[4]))
                digits.push_back({d.file, d.x, d.y});
        return digits;
    }
};

TEST_F(ResultTest, SlidesInThenShowsTheNumbers)
{
    struct Case {
        long frame;  // after play has ended
        int x;
        bool numbers;
    };
    const Case cases[] = {
        {1, -1890, false}, {2, -1860, false}, {62, -60, false}, {63, -30, false},
        {64, 0, true},     {65, 0, true},     {300, 0, true},
    };
    finishGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        runToFrame(c.frame);
        EXPECT_EQ(drawnAt("img/Result.png"), (std::vector<Point>{{c.x, 0}}));
        EXPECT_EQ(digitsShown(), c.numbers ? digits(0, 0, 3, 0) : std::vector<DigitAt>{});
        // Over the whole frozen field, unblended; the numbers over it.
        auto files = drawnFiles();
        auto at = std::find(files.begin(), files.end(), "img/Result.png");
        EXPECT_LT(std::find(files.begin(), files.end(), "img/MapFrame.png"), at);
        EXPECT_LT(std::find(files.begin(), files.end(), "img/LostLife.png"), at);
        EXPECT_EQ(files.end() - at, c.numbers ? 5 : 1);
        for (auto d = kit.shown.begin() + (at - files.begin()); d != kit.shown.end(); ++d) {
            EXPECT_EQ(d->blendMode, BlendNone) << d->file;
            EXPECT_TRUE(d->transparent) << d->file;
        }
    }
}

namespace {
struct BoundCase {
    const char* name;
    int kills, life, endurance, bossHp;
    std::vector<DigitAt> shown;
};
const BoundCase boundCases[] = {
    {"no kills, every life lost", 0, 0, 6, 100, digits(0, 0, 3, 0)},
    {"kill count below 0", -1, 0, 6, 100, digits(0, 0, 3, 0)},
    {"one kill, boss down", 1, 1, 5, 0, digits(0, 1, 2, 1)},
    {"nine kills", 9, 2, 0, 100, digits(0, 9, 1, 6)},
    {"ten kills", 10, 3, 0, 100, digits(1, 0, 0, 6)},
    {"nineteen kills, life below 0", 19, -2, 4, 100, digits(1, 9, 3, 2)},
    {"twenty kills, endurance below 0", 20, 1, -3, 100, digits(2, 0, 2, 6)},
    {"24 kills, boss down", 24, 3, 3, 0, digits(2, 4, 0, 3)},
    {"25 kills, nothing lost", 25, 3, 6, 0, digits(2, 5, 0, 0)},
    {"more than 25 kills", 31, 2, 2, -4, digits(2, 5, 1, 4)},
};
class NumbersAtTheirBounds : public ResultTest, public ::testing::WithParamInterface<BoundCase> {};
}  // namespace

// Each number is held within what its digits can show.
TEST_P(NumbersAtTheirBounds, Case)
{
    const BoundCase& c = GetParam();
    finishGame();
    enemyManager.kills = c.kills;
    player.life = c.life;
    endurance.endurance = c.endurance;
    boss.hp = c.bossHp;
    runToFrame(64);
    EXPECT_EQ(digitsShown(), c.shown);
}
INSTANTIATE_TEST_SUITE_P(Result, NumbersAtTheirBounds, ::testing::ValuesIn(boundCases), CaseName<BoundCase>);

// The kill count is the enemy manager's total as it was last summed, at the
// start of the last update: enemies that got through to the base in that
// same frame are lost endurance, not kills on the screen.
TEST_F(ResultTest, ShowsTheKillTotalAsLastSummed)
{
    enterPlay();
    kit.onFlip = nullptr;
    for (long n = 1; !PlayHasEnded(player, boss, endurance); n++) {
        ASSERT_LT(n, 20000) << "an idle game should end at the base";
        runToFrame(n);
    }
    const int squadKills = enemy1.kills + enemy2.kills + enemy3.kills + enemy4.kills;
    ASSERT_LE(endurance.endurance, 0);
    ASSERT_LT(enemyManager.kills, squadKills);
    framesBefore = kit.frames;
    runToFrame(64);
    const std::vector<DigitAt> shown = digitsShown();
    const std::vector<DigitAt> expected = digits(enemyManager.kills / 10, enemyManager.kills % 10, 0, 6);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], expected[0]);
    EXPECT_EQ(shown[1], expected[1]);
    EXPECT_EQ(shown[3], expected[3]);  // the base fell
}

TEST_F(ResultTest, NotShownWhilePlayRuns)
{
    enterPlay();
    runToFrame(100);
    EXPECT_TRUE(drawnAt("img/Result.png").empty());
}

TEST_F(ResultTest, NextGameSlidesInAfresh)
{
    finishGame();
    runToFrame(80);
    frame({Key::Esc});
    ASSERT_EQ(scene, SceneInit);
    finishGame();
    runToFrame(1);
    EXPECT_EQ(drawnAt("img/Result.png"), (std::vector<Point>{{-1890, 0}}));
    EXPECT_TRUE(digitsShown().empty());
}
