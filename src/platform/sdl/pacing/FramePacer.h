// The rules that hold the game to its frame rate, apart from any clock:
// the kit passes in the time and does the waiting, so the rules can be
// tested exactly with a made-up clock.
#pragma once

#include <chrono>

struct FramePacer {
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // Frames a flip may fall behind its deadline and still catch up: enough
    // to ride out the scheduler's hiccups on a busy machine.
    static constexpr int CatchUpFrames = 4;
    // Vsync presents that return this early, this many times in a row,
    // show a display that does not wait at all.
    static constexpr int FastVsyncLimit = 20;

    int frameRate = 60;
    bool scheduled = false;        // the epoch has been set
    TimePoint epoch;               // deadlines count from here...
    long long deadlineFrames = 0;  // ...in whole frames, so they never drift
    int fastVsyncFrames = 0;       // vsync presents that returned too early, in a row
    TimePoint lastPresent;

    // `frames` frames at the frame rate, rounded down to the nanosecond.
    Clock::duration frameTime(long long frames) const;

    // After a frame shown at `now` without vsync: when the next frame is
    // due, to be waited for. Deadlines are whole frames from one epoch, so
    // rounding never adds up. A few frames late, the next flips return at
    // once (their deadlines have passed) until the schedule is met again;
    // after a longer stall (a dragged window, a suspended machine) the
    // schedule starts afresh instead of racing through the missed frames.
    TimePoint nextDeadline(TimePoint now);

    // After a vsync present returned at `now`: false once presents keep
    // returning far sooner than a frame (a compositor that drops vsync, a
    // hidden window), so deadlines must take over.
    bool vsyncHolds(TimePoint now);

    // The next frame starts a new schedule: after a pause, a new display or
    // a change between vsync and deadlines.
    void restart();
};

// Whether the game waits for the player: while the window is hidden (a
// browser tab in the background), and once it has had focus at all, while
// it is away or minimised.
struct FocusState {
    bool hadFocus = false;
    bool focused = false;
    bool minimized = false;
    bool hidden = false;

    bool paused() const { return hidden || (hadFocus && (!focused || minimized)); }
};
