#include "platform/sdl/pacing/TickPacer.h"

#include <algorithm>

TickPacer::Clock::duration TickPacer::frameTime(long long count) const
{
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(count * 1'000'000'000LL / frameRate));
}

int TickPacer::framesAt(TimePoint now)
{
    if (ticked) {
        const auto interval = now - lastTick;
        if (interval > Clock::duration::zero() && interval <= frameTime(LongestInterval)) {
            intervals[nextInterval] = interval;
            nextInterval = (nextInterval + 1) % Intervals;
            intervalCount = std::min(intervalCount + 1, Intervals);
        }
    }
    ticked = true;
    lastTick = now;

    if (scheduled && !lockedToDisplay()) {
        const auto display = displayInterval();
        const auto tick = display > Clock::duration::zero() ? std::min(display, frameTime(1)) : frameTime(1);
        const long long elapsed =
            std::chrono::duration_cast<std::chrono::nanoseconds>(now + tick / 2 - epoch).count();
        // Frame k is due once frameTime(k) <= elapsed, that is while
        // k * 10^9 < (elapsed + 1) * frameRate.
        const long long due = elapsed < 0 ? 0 : ((elapsed + 1) * frameRate - 1) / 1'000'000'000LL + 1;
        const long long run = std::max(due - frames, 0LL);
        if (run <= 1) {
            frames += run;
            return static_cast<int>(run);
        }
    }
    // A new schedule from this tick, whose game frame runs at once: the
    // frames due before it are never run, so the game slows down instead of
    // showing a jump. Locked to the display, every tick does this.
    scheduled = true;
    epoch = now;
    frames = 1;
    return 1;
}

TickPacer::Clock::duration TickPacer::displayInterval() const
{
    if (intervalCount == 0)
        return Clock::duration::zero();
    std::array<Clock::duration, Intervals> sorted = intervals;
    auto middle = sorted.begin() + intervalCount / 2;
    std::nth_element(sorted.begin(), middle, sorted.begin() + intervalCount);
    return *middle;
}

bool TickPacer::lockedToDisplay() const
{
    // A few ticks first: the first intervals of a page are often uneven.
    if (intervalCount < 5)
        return false;
    const auto display = displayInterval();
    return display >= std::chrono::nanoseconds(1'000'000'000LL / (frameRate + LockRange)) &&
           display <= std::chrono::nanoseconds(1'000'000'000LL / (frameRate - LockRange));
}

void TickPacer::restart()
{
    scheduled = false;
    ticked = false;
}
