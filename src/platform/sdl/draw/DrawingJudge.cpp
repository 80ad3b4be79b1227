/*
 * Takes the median cost of a full window of frames on the current way, tries an unmeasured way
 * only when that cost is too high, and settles on the cheapest once none is left untried. An index
 * returned by frame() is a request: the caller answers with moved(), which updates the current
 * way.
 */
#include "platform/sdl/draw/DrawingJudge.h"

#include <algorithm>

int DrawingJudge::frame(double workMs, double intervalMs)
{
    if (fixed)
        return -1;
    if (skip > 0) {
        skip--;
        return -1;
    }
    costs.push_back(byWork[current] ? workMs : std::max(workMs, intervalMs));
    windowMs += intervalMs;
    // (To the microsecond: sixty intervals of 1/60 s are a second.)
    if (windowMs < WindowMs - 0.001 || static_cast<int>(costs.size()) < WindowFrames)
        return -1;
    auto middle = costs.begin() + static_cast<long>(costs.size() / 2);
    std::nth_element(costs.begin(), middle, costs.end());
    const double cost = *middle;
    // Clearing the costs invalidates `middle`, so the median is copied out first.
    interrupt();
    measured[current] = cost;
    int untried = -1, cheapest = current;
    for (int way = 0; way < ways; way++) {
        if (way == current || failed[way])
            continue;
        if (measured[way] < 0) {
            // An unknown guess (-1) sorts below any timed one, so that way is tried first.
            if (untried < 0 || guessed[way] < guessed[untried])
                untried = way;
        } else if (measured[way] < measured[cheapest]) {
            cheapest = way;
        }
    }
    if (untried < 0) {
        fixed = true;
        asked = cheapest;
        return cheapest != current ? cheapest : -1;
    }
    asked = untried;
    // With a 5 ms guess and 16.7 ms frames, the bar is 1.25 * 16.7, about 20.8 ms.
    return cost >= SlowerBy * std::max(guessed[untried], frameMs) ? untried : -1;
}

void DrawingJudge::interrupt()
{
    costs.clear();
    windowMs = 0;
}

void DrawingJudge::moved(int way)
{
    if (way != current) {
        skip = SettleFrames;
    } else if (asked >= 0 && asked != current) {
        failed[asked] = true;  // it could not open: not tried again
        bool left = false;
        for (int other = 0; other < ways; other++)
            left = left || (other != current && !failed[other] && measured[other] < 0);
        fixed = !left;
    }
    asked = -1;
    current = way;
    interrupt();
}
