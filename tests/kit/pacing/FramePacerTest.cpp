// The pacing and pause rules against a made-up clock: exact to the
// nanosecond, and untouched by how busy the machine is.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/sdl/pacing/FramePacer.h"
#include "platform/sdl/pacing/PlayerPause.h"

namespace {

using namespace std::chrono_literals;
using TimePoint = FramePacer::TimePoint;

const TimePoint T0 = TimePoint{} + 1000s;

// 1/60 s is not a whole number of nanoseconds: frame k is due at
// floor(k * 10^9 / 60) ns, never k times a rounded frame.
std::chrono::nanoseconds Frames(long long k)
{
    return std::chrono::nanoseconds(k * 1'000'000'000LL / 60);
}

// A game that flips at `now`, then sleeps until the deadline it is given
// (or not at all when that has passed), waking `late` after it.
struct FakeGame {
    FramePacer pacer;
    TimePoint now = T0;

    TimePoint flip(std::chrono::nanoseconds work, std::chrono::nanoseconds late = 0ns)
    {
        now += work;
        const TimePoint deadline = pacer.nextDeadline(now);
        if (deadline > now)
            now = deadline + late;
        return deadline;
    }
};

TEST(FramePacerTest, TheFirstFlipStartsTheScheduleAndDoesNotWait)
{
    FakeGame game;
    EXPECT_EQ(game.flip(3ms), T0 + 3ms);
    EXPECT_EQ(game.pacer.epoch, T0 + 3ms);
}

TEST(FramePacerTest, DeadlinesLieOnAGridOfWholeFramesFromTheEpoch)
{
    FakeGame game;
    game.flip(0ns);
    std::mt19937 random(7);
    for (long long k = 1; k <= 600; k++) {
        const auto work = std::chrono::microseconds(random() % 16000);
        const auto late = std::chrono::microseconds(random() % 600);
        EXPECT_EQ(game.flip(work, late), T0 + Frames(k)) << "frame " << k;
    }
}

// Flips of frames late: the schedule holds and the flips that follow skip
// their waits until it is met again, so the lost frames are made up.
struct StallCase {
    const char* name;
    std::chrono::nanoseconds stall;  // extra work in frame 10
    bool startsAfresh;
};

void PrintTo(const StallCase& c, std::ostream* os)
{
    *os << c.name;
}

class FramePacerStallTest : public ::testing::TestWithParam<StallCase> {};

TEST_P(FramePacerStallTest, CatchesUpAfterShortStallsAndStartsAfreshAfterLongOnes)
{
    const StallCase& c = GetParam();
    FakeGame game;
    game.flip(0ns);
    for (int k = 1; k < 10; k++)
        game.flip(1ms);
    // Frame 10 flips at T0 + 9 frames + stall.
    game.now = T0 + Frames(9);
    const TimePoint shown = game.now + c.stall;
    const TimePoint deadline = game.flip(c.stall);
    if (c.startsAfresh) {
        EXPECT_EQ(deadline, shown) << "a new schedule starts without a wait";
        EXPECT_EQ(game.pacer.epoch, shown);
        EXPECT_EQ(game.flip(1ms), shown + Frames(1));
        return;
    }
    EXPECT_EQ(deadline, T0 + Frames(10));
    EXPECT_EQ(game.pacer.epoch, T0);
    // The following flips come at once until the grid is reached again,
    // and then keep to it.
    for (long long k = 11; k < 30; k++)
        EXPECT_EQ(game.flip(1ms), T0 + Frames(k)) << "frame " << k;
    EXPECT_EQ(game.now, T0 + Frames(29));
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePacerStallTest,
                         ::testing::Values(StallCase{"OneFrame", Frames(1), false},
                                           StallCase{"FourFramesAndABit", Frames(4) + Frames(1) / 2, false},
                                           // The last moment that still catches up: frame 10 shown
                                           // as late as frame 14 is due.
                                           StallCase{"ExactlyAtTheLimit", Frames(14) - Frames(9), false},
                                           StallCase{"OneNanosecondPastTheLimit",
                                                     Frames(14) - Frames(9) + 1ns, true},
                                           StallCase{"ASuspendedMachine", 3600s, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FramePacerTest, NoDriftOver100000Frames)
{
    FakeGame game;
    game.flip(0ns);
    std::mt19937 random(11);
    for (long long k = 1; k <= 100'000; k++) {
        // Mostly light frames, now and then one a frame or two too long.
        auto work = std::chrono::microseconds(random() % 12000);
        if (random() % 500 == 0)
            work += std::chrono::microseconds(random() % 40000);
        game.flip(work, std::chrono::microseconds(random() % 2000));
    }
    // 100,000 frames at 60 per second, to the nanosecond of the grid.
    EXPECT_EQ(game.pacer.epoch, T0);
    EXPECT_EQ(game.pacer.deadlineFrames, 100'000);
    const auto elapsed = game.now - T0;
    EXPECT_GE(elapsed, Frames(100'000));
    EXPECT_LT(elapsed, Frames(100'000) + 2ms);
}

TEST(FramePacerTest, RestartBeginsANewScheduleAtTheNextFlip)
{
    FakeGame game;
    for (int k = 0; k < 5; k++)
        game.flip(1ms);
    game.now += 250ms;  // the focus pause, say
    game.pacer.restart();
    const TimePoint resumed = game.now + 1ms;
    EXPECT_EQ(game.flip(1ms), resumed);
    EXPECT_EQ(game.flip(1ms), resumed + Frames(1));
}

TEST(FramePacerTest, VsyncGivesWayOnlyAfterTwentyPresentsInARowReturnTooSoon)
{
    FramePacer pacer;
    TimePoint now = T0;
    pacer.lastPresent = now;
    // Nineteen fast presents, then one at the display's pace: vsync holds.
    for (int i = 0; i < 19; i++)
        EXPECT_TRUE(pacer.vsyncHolds(now += 1ms));
    EXPECT_TRUE(pacer.vsyncHolds(now += Frames(1)));
    // Sooner than 6/10 of a frame is too soon; 10 ms is not.
    for (int i = 0; i < 30; i++)
        EXPECT_TRUE(pacer.vsyncHolds(now += 10ms));
    for (int i = 0; i < 19; i++)
        EXPECT_TRUE(pacer.vsyncHolds(now += 9ms));
    EXPECT_FALSE(pacer.vsyncHolds(now += 9ms));
    EXPECT_FALSE(pacer.scheduled) << "deadlines take over with a fresh schedule";
}

TEST(FramePacerTest, TheGameWaitsForThePlayerOnlyOnceTheWindowHasHadFocus)
{
    struct Case {
        FocusState focus;
        bool paused;
    };
    const Case cases[] = {
        {{false, false, false}, false},  // never focused: a window behind others at start
        {{false, false, true}, false},  {{true, true, false}, false},
        {{true, false, false}, true},  // the player switched away
        {{true, true, true}, true},    // minimised
        {{true, false, true}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.focus.paused(), c.paused) << c.focus.hadFocus << c.focus.focused << c.focus.minimized;
}

// The player's pause, as the kit runs it: while it is on no flip returns,
// so no game frame passes however long it lasts; after it the schedule
// starts afresh from the first flip, with no burst of frames to catch up
// (a short pause would otherwise be made up at once) and no drift.
TEST(PlayerPauseTest, NoFrameAdvancesWhilePausedAndThePaceResumesFromTheFirstFlipAfter)
{
    for (const auto pauseLength : {std::chrono::nanoseconds(40ms), std::chrono::nanoseconds(10s)}) {
        FakeGame game;
        PlayerPause pause;
        pause.allow(true);
        long frames = 0;
        for (int k = 0; k < 30; k++, frames++)
            game.flip(2ms);
        pause.pauseKey();
        // The flip holds: time passes, frames do not.
        const long framesPaused = frames;
        for (auto waited = 0ns; pause.on && waited < pauseLength; waited += 250ms)
            game.now += std::min<std::chrono::nanoseconds>(250ms, pauseLength - waited);
        EXPECT_EQ(frames, framesPaused);
        pause.pauseKey();
        ASSERT_FALSE(pause.on);
        game.pacer.restart();
        const TimePoint resumed = game.now + 2ms;
        for (int k = 0; k < 120; k++)
            EXPECT_EQ(game.flip(2ms), resumed + Frames(k))
                << "frame " << k << " after a pause of " << pauseLength.count() << " ns";
    }
}

// When the player may pause, and what P, Esc and M do to a pause.
TEST(PlayerPauseTest, KeysInPlayAndOnTheTitle)
{
    PlayerPause pause;
    pause.pauseKey();
    EXPECT_FALSE(pause.on) << "not on the title";
    pause.allow(true);
    pause.muteKey();
    pause.pauseKey();
    EXPECT_TRUE(pause.on);
    EXPECT_FALSE(pause.takeMutePress()) << "M before the pause is the game's own";
    pause.muteKey();
    pause.muteKey();
    pause.muteKey();
    pause.leaveKey();
    EXPECT_FALSE(pause.on) << "Esc leaves the pause for the title";
    EXPECT_TRUE(pause.takeMutePress()) << "three presses are one";
    EXPECT_FALSE(pause.takeMutePress()) << "and are handed over once";
    pause.pauseKey();
    pause.allow(false);
    EXPECT_FALSE(pause.on) << "leaving play ends the pause";
    pause.allow(true);
    EXPECT_FALSE(pause.on);
}

}  // namespace
