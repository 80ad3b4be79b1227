// Which way of drawing the kit keeps once play runs, by what frames cost:
// a move when the way drawing is a quarter slower than the other, the
// cheaper kept once both are measured, and never a move to and fro.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/draw/DrawingJudge.h"

namespace {

constexpr int Gpu = 0, Cpu = 1;

// Frames of `workMs` each, shown at the game's pace or as soon as the work
// allows, until the judge says to move (its answer, after it moved) or
// `seconds` of them have passed (-1).
int Play(DrawingJudge& judge, double workMs, double seconds = 3)
{
    const double intervalMs = std::max(workMs, 1000.0 / 60);
    for (double played = 0; played < seconds * 1000; played += intervalMs) {
        const int to = judge.frame(workMs, intervalMs);
        if (to >= 0) {
            judge.moved(to);
            return to;
        }
    }
    return -1;
}

struct MoveCase {
    const char* name;
    double guessedGpu, guessedCpu;  // the probe's, < 0: not timed
    int first;                      // the way the probe chose
    double costGpu, costCpu;        // what frames really cost
    std::vector<int> moves;         // the moves, in order
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawingJudgeTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(DrawingJudgeTest, MovesOnlyToACheaperWayAndSettles)
{
    const MoveCase& c = GetParam();
    DrawingJudge judge;
    judge.guessed[Gpu] = c.guessedGpu;
    judge.guessed[Cpu] = c.guessedCpu;
    judge.current = c.first;
    std::vector<int> moves;
    for (int i = 0; i < 6; i++) {
        const int to = Play(judge, judge.current == Gpu ? c.costGpu : c.costCpu);
        if (to >= 0)
            moves.push_back(to);
    }
    EXPECT_EQ(moves, c.moves);
    EXPECT_LE(moves.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingJudgeTest,
                         ::testing::Values(
                             // The probe guessed WebGL at 6 ms, but its frames take 22: the CPU,
                             // guessed at 10, is tried, measured at 12 and kept.
                             MoveCase{"GuessWrongOtherCheaper", 6, 10, Gpu, 22, 12, {Cpu}},
                             // Tried, the other is slower still: back, and kept for good.
                             MoveCase{"GuessWrongOtherSlowerStill", 6, 10, Gpu, 22, 30, {Cpu, Gpu}},
                             // Both keep the game's pace: neither is slower as a player sees it.
                             MoveCase{"BothKeepThePace", 6, 10, Gpu, 12, 9, {}},
                             // Missing the pace, but by less than a quarter: no move.
                             MoveCase{"SlowerByLessThanAQuarter", 6, 10, Gpu, 19, 12, {}},
                             // As guessed: no move.
                             MoveCase{"AsGuessed", 6, 10, Gpu, 6, 10, {}},
                             // The other way never timed (a software rasteriser by name): tried
                             // only when this one cannot draw the game's frame in time.
                             MoveCase{"UntimedOtherAndInTime", -1, -1, Cpu, 600, 9, {}},
                             MoveCase{"UntimedOtherTooSlowHere", -1, -1, Cpu, 600, 40, {Gpu, Cpu}},
                             MoveCase{"UntimedOtherCheaper", -1, -1, Cpu, 20, 40, {Gpu}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingJudgeTest, AJudgementTakesASecondOfPlayAndStartsAnewAfterAnInterruption)
{
    DrawingJudge judge;
    judge.guessed[Cpu] = 5;
    judge.current = Gpu;
    // The frames after the start are not counted, then a second of play.
    int frames = 0;
    while (judge.frame(30, 1000.0 / 60) < 0)
        frames++;
    EXPECT_EQ(frames, DrawingJudge::SettleFrames + 59);
    // Most of a second, the title (out of play), then a second again.
    DrawingJudge again;
    again.guessed[Cpu] = 5;
    again.skip = 0;
    for (int k = 0; k < 50; k++)
        ASSERT_LT(again.frame(30, 1000.0 / 60), 0);
    again.interrupt();
    for (int k = 0; k < 59; k++)
        ASSERT_LT(again.frame(30, 1000.0 / 60), 0) << k;
    EXPECT_EQ(again.frame(30, 1000.0 / 60), Cpu);
    // A slow way still needs a few frames, however long they take.
    DrawingJudge slow;
    slow.guessed[Cpu] = 5;
    slow.skip = 0;
    for (int k = 0; k < DrawingJudge::WindowFrames - 1; k++)
        ASSERT_LT(slow.frame(600, 600), 0);
    EXPECT_EQ(slow.frame(600, 600), Cpu);
}

// A few slow frames (a picture decoded, the page busy) do not move it: the
// median of the second is what counts.
TEST(DrawingJudgeTest, ASecondIsJudgedByItsMedianFrame)
{
    DrawingJudge judge;
    judge.guessed[Cpu] = 8;
    judge.skip = 0;
    int to = -1;
    for (int k = 0; k < 60 && to < 0; k++)
        to = judge.frame(k % 4 == 0 ? 90 : 8, 1000.0 / 60);
    EXPECT_EQ(to, -1);
    EXPECT_NEAR(judge.measured[Gpu], 1000.0 / 60, 1e-9);
}

// WebGL's commands return at once while the browser draws them behind the
// page's back and holds the next frame up: the time between frames tells.
TEST(DrawingJudgeTest, QuickWorkInSlowFramesIsSlow)
{
    DrawingJudge judge;
    judge.guessed[Gpu] = 4;
    judge.guessed[Cpu] = 10;
    judge.skip = 0;
    int to = -1;
    for (int k = 0; k < 30 && to < 0; k++)
        to = judge.frame(1, 50);
    EXPECT_EQ(to, Cpu);
    EXPECT_NEAR(judge.measured[Gpu], 50, 1e-9);

    // On the CPU, whose drawing is done within its work, slow frames are
    // the page's own pace (a browser that gives 44 animation frames a
    // second to any page): no other way would show them sooner.
    DrawingJudge paced;
    paced.byWork[Cpu] = true;
    paced.guessed[Gpu] = 3;
    paced.current = Cpu;
    paced.skip = 0;
    to = -1;
    for (int k = 0; k < 120 && to < 0; k++)
        to = paced.frame(4, 22.7);
    EXPECT_EQ(to, -1);
    EXPECT_NEAR(paced.measured[Cpu], 4, 1e-9);
}

// A way chosen by hand, or one the other could not be opened beside,
// stays.
TEST(DrawingJudgeTest, AFixedWayNeverMoves)
{
    DrawingJudge judge;
    judge.fixed = true;
    judge.guessed[Cpu] = 1;
    EXPECT_EQ(Play(judge, 500), -1);
    DrawingJudge failed;
    failed.guessed[Cpu] = 1;
    failed.skip = 0;
    int to = -1;
    for (int k = 0; k < 60 && to < 0; k++)
        to = failed.frame(50, 1000.0 / 60);
    ASSERT_EQ(to, Cpu);
    failed.moved(Gpu);  // it did not open: back where it was
    EXPECT_TRUE(failed.fixed);
    EXPECT_EQ(Play(failed, 50), -1);
}

// A list of three ways (another way of drawing added to the kit's list):
// the untried way with the lowest guess is tried first, one that cannot
// open is not tried again, and once every way that opens is measured the
// cheapest stays.
TEST(DrawingJudgeTest, EveryWayOfALongerListIsWeighedOnce)
{
    constexpr int Third = 2;
    const double cost[] = {40, 30, 12};  // Gpu, Cpu, Third
    DrawingJudge judge;
    judge.ways = 3;
    judge.guessed[Cpu] = 10;
    judge.guessed[Third] = 6;
    judge.current = Gpu;
    std::vector<int> moves;
    for (int i = 0; i < 8; i++)
        if (const int to = Play(judge, cost[judge.current]); to >= 0)
            moves.push_back(to);
    EXPECT_EQ(moves, (std::vector<int>{Third}));
    EXPECT_FALSE(judge.fixed);  // the CPU is not measured yet, and 12 is not a quarter above its 10

    DrawingJudge failing;
    failing.ways = 3;
    failing.guessed[Cpu] = 10;
    failing.guessed[Third] = 6;
    failing.skip = 0;
    int to = -1;
    for (int k = 0; k < 120 && to < 0; k++)
        to = failing.frame(40, 40);
    ASSERT_EQ(to, Third);
    failing.moved(Gpu);  // the third did not open: the CPU is next
    EXPECT_FALSE(failing.fixed);
    EXPECT_EQ(Play(failing, 40), Cpu);
    EXPECT_EQ(Play(failing, 30), -1);
    EXPECT_TRUE(failing.fixed);  // every way that opens is measured: the CPU's 30 stays
}

}  // namespace
