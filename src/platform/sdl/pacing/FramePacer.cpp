/*
 * Paces frames from the times passed in: vsyncHolds judges presents until it returns false, then
 * nextDeadline gives deadlines, starting from the unscheduled state that vsyncHolds and restart
 * leave.
 */
#include "platform/sdl/pacing/FramePacer.h"

FramePacer::Clock::duration FramePacer::frameTime(long long frames) const
{
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(frames * 1'000'000'000LL / frameRate));
}

FramePacer::TimePoint FramePacer::nextDeadline(TimePoint now)
{
    // With deadlineFrames at 9, frame 10 is due next, and the schedule restarts only past frame
    // 14's time.
    if (!scheduled || now > epoch + frameTime(deadlineFrames + 1 + CatchUpFrames)) {
        scheduled = true;
        epoch = now;
        deadlineFrames = 0;
        return now;
    }
    deadlineFrames++;
    return epoch + frameTime(deadlineFrames);
}

bool FramePacer::vsyncHolds(TimePoint now)
{
    const auto interval = now - lastPresent;
    lastPresent = now;
    // At 60 frames a second this is just under 10 ms; one slower present resets the run.
    if (interval < frameTime(1) * 6 / 10)
        fastVsyncFrames++;
    else
        fastVsyncFrames = 0;
    if (fastVsyncFrames < FastVsyncLimit)
        return true;
    fastVsyncFrames = 0;
    // Makes the next nextDeadline call take its own time as the epoch, not an outdated one.
    scheduled = false;
    return false;
}

void FramePacer::restart()
{
    scheduled = false;
    fastVsyncFrames = 0;
}
