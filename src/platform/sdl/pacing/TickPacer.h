// The rules that turn the display's ticks (the browser's animation frames,
// one before each paint) into game frames, apart from any clock: the kit
// passes in each tick's time, so the rules can be tested exactly with a
// made-up one. The game keeps its own rate whatever the display's: on a
// faster display some ticks run no game frame and paint the last one again;
// on a slower one some run two, and only the last of them is painted.
#pragma once

#include <array>

#include "platform/sdl/pacing/FramePacer.h"

struct TickPacer {
    using Clock = FramePacer::Clock;
    using TimePoint = FramePacer::TimePoint;

    // Frames a tick may fall behind the game's schedule and still catch
    // up; further behind (a hidden tab that got no ticks, a long stall),
    // the schedule starts afresh instead of racing through the missed
    // frames. The same as the desktop's.
    static constexpr int CatchUpFrames = FramePacer::CatchUpFrames;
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

    // At a tick at `now`: how many game frames to run before the browser
    // paints (0: the paint shows the last frame again). Frames are due on a
    // grid of whole frames from the epoch; a tick runs those due by half a
    // display interval after it, so jitter of less than that never moves a
    // frame to another tick.
    int framesAt(TimePoint now);

    // The display's interval between ticks: the median of the recent ones
    // (gaps longer than the catch-up are no measure of it); zero before any.
    Clock::duration displayInterval() const;

    // Whether the display runs at the game's rate.
    bool lockedToDisplay() const;

    // The next tick starts a new schedule: after a pause.
    void restart();
};
