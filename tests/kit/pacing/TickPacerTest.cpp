// How the browser's display ticks become game frames, against a made-up
// clock: displays of many rates, with jitter, stalls, a hidden tab and
// ticks that come late because the device cannot keep up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/pacing/TickPacer.h"

namespace {

using namespace std::chrono_literals;
using TimePoint = TickPacer::TimePoint;

const TimePoint T0 = TimePoint{} + 1000s;

// A display at `hz` from `start`: tick k comes at k / hz seconds, off by up
// to `jitter` either way (the page's callbacks never come exactly on time).
struct FakeDisplay {
    double hz;
    std::chrono::nanoseconds jitter;
    TimePoint start = T0;
    std::mt19937 random{5};

    TimePoint tick(long long k)
    {
        const auto onTime = start + std::chrono::nanoseconds(std::llround(static_cast<double>(k) * 1e9 / hz));
        if (jitter == 0ns)
            return onTime;
        std::uniform_int_distribution<long long> off(-jitter.count(), jitter.count());
        return onTime + std::chrono::nanoseconds(off(random));
    }
};

// The game frames each tick runs.
std::vector<int> Play(TickPacer& pacer, FakeDisplay& display, long long from, long long ticks)
{
    std::vector<int> frames;
    for (long long k = from; k < from + ticks; k++)
        frames.push_back(pacer.framesAt(display.tick(k)));
    return frames;
}

struct DisplayCase {
    const char* name;
    double hz;
    std::chrono::nanoseconds jitter;
    int fewestPerTick, mostPerTick;  // game frames a tick runs
    int shortestGap, longestGap;     // ticks from one game frame's tick to the next's
};

void PrintTo(const DisplayCase& c, std::ostream* os)
{
    *os << c.name;
}

class TickPacerDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

// Ten seconds on each display: on one at least as fast as the game, 600
// game frames, never ahead of the clock and never behind it, spread as
// evenly over the ticks as they allow; on a slower one, a game frame at
// every tick.
TEST_P(TickPacerDisplayTest, SixtyGameFramesASecondOrOneAtEveryTick)
{
    const DisplayCase& c = GetParam();
    TickPacer pacer;
    FakeDisplay display{c.hz, c.jitter};
    const long long ticks = std::llround(10 * c.hz);
    const double rate = std::min(c.hz, 60.0);
    long long run = 0, lastFrameTick = -1;
    for (long long k = 0; k < ticks; k++) {
        const TimePoint now = display.tick(k);
        const int n = pacer.framesAt(now);
        run += n;
        const double dueByNow = std::chrono::duration<double>(now - T0).count() * rate;
        ASSERT_LE(static_cast<double>(run), dueByNow + 1.5) << "ahead of the clock at tick " << k;
        ASSERT_GE(static_cast<double>(run), dueByNow - 1.0) << "behind the clock at tick " << k;
        if (k < 10)
            continue;  // the display's rate is still being learnt
        ASSERT_GE(n, c.fewestPerTick) << "tick " << k;
        ASSERT_LE(n, c.mostPerTick) << "tick " << k;
        if (n == 0)
            continue;
        if (lastFrameTick >= 0) {
            ASSERT_GE(k - lastFrameTick, c.shortestGap) << "tick " << k;
            ASSERT_LE(k - lastFrameTick, c.longestGap) << "tick " << k;
        }
        lastFrameTick = k;
    }
    EXPECT_NEAR(static_cast<double>(run), 10 * rate, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, TickPacerDisplayTest,
    ::testing::Values(
        // At the game's rate: every tick one frame, every frame painted.
        DisplayCase{"At60Hz", 60, 0ns, 1, 1, 1, 1}, DisplayCase{"At60HzWithJitter", 60, 3ms, 1, 1, 1, 1},
        // Faster: some ticks paint the last frame again, never two in a row
        // more than the rates demand; no tick runs two frames.
        DisplayCase{"At75Hz", 75, 0ns, 0, 1, 1, 2}, DisplayCase{"At75HzWithJitter", 75, 1500us, 0, 1, 1, 2},
        DisplayCase{"At120Hz", 120, 0ns, 0, 1, 2, 2}, DisplayCase{"At120HzWithJitter", 120, 2ms, 0, 1, 2, 2},
        DisplayCase{"At144Hz", 144, 0ns, 0, 1, 2, 3},
        DisplayCase{"At144HzWithJitter", 144, 500us, 0, 1, 2, 3},
        // Slower: every tick runs one frame, and the game runs at the
        // display's rate.
        DisplayCase{"At50Hz", 50, 1ms, 1, 1, 1, 1}, DisplayCase{"At30Hz", 30, 2ms, 1, 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Displays a little off the game's rate (59.94 Hz is common) run one frame
// per tick, as vsync does on the desktop; on a grid of exact 60ths of a
// second their ticks would drift through the frames' due times, and near
// them jitter would give runs of ticks with two frames and with none.
TEST(TickPacerTest, ADisplayNearTheGamesRateRunsOneFramePerTick)
{
    for (const double hz : {59.94, 59.7, 60.02, 60.3}) {
        TickPacer pacer;
        FakeDisplay display{hz, 1500us};
        const std::vector<int> frames = Play(pacer, display, 0, std::llround(120 * hz));
        for (size_t k = 0; k < frames.size(); k++)
            ASSERT_EQ(frames[k], 1) << hz << " Hz, tick " << k;
    }
    // Further off, the game keeps its own rate.
    TickPacer pacer;
    FakeDisplay display{62, 0ns};
    const std::vector<int> frames = Play(pacer, display, 0, 62 * 10);
    long long run = 0;
    for (const int n : frames)
        run += n;
    EXPECT_NEAR(static_cast<double>(run), 600.0, 1.0);
}

// A hidden tab gets no ticks for seconds, a busy page none for a few
// frames: the first tick after runs one frame and the game goes on from
// there, never racing through the frames it missed.
struct StallCase {
    const char* name;
    double hz;
    std::chrono::nanoseconds stall;  // extra time before tick 60
    int framesAtTheTickAfter;
};

void PrintTo(const StallCase& c, std::ostream* os)
{
    *os << c.name;
}

class TickPacerStallTest : public ::testing::TestWithParam<StallCase> {};

TEST_P(TickPacerStallTest, ALateTickRunsOneFrameAndTheScheduleStartsFromIt)
{
    const StallCase& c = GetParam();
    TickPacer pacer;
    FakeDisplay display{c.hz, 0ns};
    Play(pacer, display, 0, 60);
    display.start += c.stall;
    EXPECT_EQ(pacer.framesAt(display.tick(60)), c.framesAtTheTickAfter);
    // Then the display's own cadence again: a second of it is 60 frames,
    // or one a tick on a slower display.
    long long run = 0;
    for (const int n : Play(pacer, display, 61, std::llround(c.hz)))
        run += n;
    EXPECT_NEAR(static_cast<double>(run), std::min(c.hz, 60.0), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TickPacerStallTest,
    ::testing::Values(
        // Tick 60 at 120 Hz falls on a frame's due time; 50 ms later three
        // frames are behind, and never run.
        StallCase{"ShortStallAt120Hz", 120, 41ms, 1}, StallCase{"LongerStallAt120Hz", 120, 100ms, 1},
        // At the game's rate the ticks pace the game, as vsync does: a late
        // tick runs one frame.
        StallCase{"ShortStallAt60Hz", 60, 40ms, 1}, StallCase{"HiddenTabAt60Hz", 60, 5s, 1},
        StallCase{"HiddenTabAt144Hz", 144, 5s, 1}, StallCase{"HiddenTabAt30Hz", 30, 5s, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Ticks that come late because the page's work (the game's and the
// browser's painting) takes longer than the display's interval: every tick
// runs one frame, so each paint shows one and the game slows down with the
// paints. Running the frames missed would add to the work that made the
// ticks late, and the device would fall further behind.
TEST(TickPacerTest, TicksLaterThanAFrameRunOneFrameEach)
{
    struct LateCase {
        const char* name;
        std::vector<double> intervalsMs;  // repeated
    };
    const LateCase cases[] = {
        // A 60 Hz display painting at two of every three refreshes, or
        // three of four (a large screen): the median interval is a
        // refresh's, as on a display at the game's rate.
        {"SixtyHzMissingEveryThirdRefresh", {16.667, 33.333}},
        {"SixtyHzMissingEveryFourthRefresh", {16.667, 16.667, 33.333}},
        // A slow phone: work of 20 to 40 ms a frame.
        {"SlowDevice", {21, 38, 26, 33, 24, 29, 40, 20}},
        // Just over a frame, every time.
        {"JustOverAFrame", {17.2, 17.5, 17.1, 17.9}},
    };
    for (const LateCase& c : cases) {
        TickPacer pacer;
        TimePoint now = T0;
        for (int k = 0; k < 600; k++) {
            ASSERT_EQ(pacer.framesAt(now), 1) << c.name << ", tick " << k;
            now += std::chrono::nanoseconds(std::llround(c.intervalsMs[k % c.intervalsMs.size()] * 1e6));
        }
    }
}

// Whatever the ticks, none runs more than one frame.
TEST(TickPacerTest, NoTickRunsMoreThanOneFrame)
{
    TickPacer pacer;
    std::mt19937 random{11};
    std::uniform_int_distribution<long long> gapUs(2'000, 120'000);
    TimePoint now = T0;
    for (int k = 0; k < 20'000; k++) {
        const int n = pacer.framesAt(now);
        ASSERT_GE(n, 0) << "tick " << k;
        ASSERT_LE(n, 1) << "tick " << k;
        now += std::chrono::microseconds(gapUs(random));
    }
}

// After a pause the next tick starts the schedule afresh, and the pause's
// gap is not taken for the display's interval.
TEST(TickPacerTest, RestartBeginsANewScheduleAtTheNextTick)
{
    TickPacer pacer;
    FakeDisplay display{120, 0ns};
    Play(pacer, display, 0, 120);
    const auto interval = pacer.displayInterval();
    EXPECT_NEAR(std::chrono::duration<double>(interval).count(), 1.0 / 120, 1e-6);
    pacer.restart();
    display.start += 30ms;
    EXPECT_EQ(pacer.framesAt(display.tick(120)), 1);
    EXPECT_EQ(pacer.epoch, display.tick(120));
    EXPECT_EQ(pacer.displayInterval(), interval);
    // The frames that follow keep to every other tick from there.
    const std::vector<int> frames = Play(pacer, display, 121, 20);
    for (size_t i = 0; i < frames.size(); i++)
        EXPECT_EQ(frames[i], i % 2 == 1 ? 1 : 0) << "tick " << 121 + i;
}

}  // namespace
