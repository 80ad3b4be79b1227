// The rules that turn the display's ticks (the browser's animation frames,
// one before each paint) into game frames, apart from any clock: the kit
// passes in each tick's time, so the rules can be tested exactly with a
// made-up one. A tick runs at most one game frame, so every game frame is
// painted: on a display faster than the game some ticks run none and paint
// the last one again, and the game keeps its own rate; where ticks come
// slower than the game's rate (a slower display, or a device too slow to
// paint 60 a second), each runs one and the game slows down with the
// paints, smooth, instead of running frames that are never painted. Running
// those would only add to the work that made the ticks late.
#pragma once

#include <array>

#include "platform/sdl/pacing/FramePacer.h"

struct TickPacer {
    using Clock = FramePacer::Clock;
    using TimePoint = FramePacer::TimePoint;

    // Gaps between ticks longer than this many frames (a hidden tab, a
    // stall) are no measure of the display's interval.
    static constexpr int LongestInterval = 5;
    // The display's interval is the median of this many recent ones.
    static constexpr int Intervals = 15;
    // A display within this many frames a second of the game's rate runs
    // one game frame per tick, as vsync does on the desktop: a display at
    // 59.94 Hz would otherwise drop a frame every 17 s, and jitter near
    // that moment would make a run of ticks with two frames and none.
    static constexpr int LockRange = 1;

    int frameRate = 60;
    bool scheduled = false;  // the epoch has been set
    TimePoint epoch;         // game frame k is due at epoch + k frames
    long long frames = 0;    // game frames run since the epoch
    bool ticked = false;     // lastTick holds a tick
    TimePoint lastTick;
    std::array<Clock::duration, Intervals> intervals{};  // a ring of the latest
    int intervalCount = 0;
    int nextInterval = 0;

    // `frames` frames at the frame rate, rounded down to the nanosecond.
    Clock::duration frameTime(long long frames) const;

    // At a tick at `now`: whether to run a game frame before the browser
    // paints (1), or to paint the last frame again (0). Frames are due on a
    // grid of whole frames from the epoch; a tick runs the one due by half
    // a display interval after it, so jitter of less than that never moves
    // a frame to another tick. A tick that finds more than one due (the
    // ticks came late) runs one and starts the grid afresh from it.
    int framesAt(TimePoint now);

    // The display's interval between ticks: the median of the recent ones
    // (gaps longer than LongestInterval left out); zero before any.
    Clock::duration displayInterval() const;

    // Whether the display runs at the game's rate.
    bool lockedToDisplay() const;

    // The next tick starts a new schedule: after a pause.
    void restart();
};
