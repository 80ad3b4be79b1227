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
    costs.push_back(std::max(workMs, intervalMs));
    windowMs += intervalMs;
    // (To the microsecond: sixty intervals of 1/60 s are a second.)
    if (windowMs < WindowMs - 0.001 || static_cast<int>(costs.size()) < WindowFrames)
        return -1;
    auto middle = costs.begin() + static_cast<long>(costs.size() / 2);
    std::nth_element(costs.begin(), middle, costs.end());
    const double cost = *middle;
    interrupt();
    measured[current] = cost;
    const int other = 1 - current;
    if (measured[other] >= 0) {
        fixed = true;
        return measured[other] < cost ? other : -1;
    }
    return cost >= SlowerBy * std::max(guessed[other], frameMs) ? other : -1;
}

void DrawingJudge::interrupt()
{
    costs.clear();
    windowMs = 0;
}

void DrawingJudge::moved(int way)
{
    if (way != current)
        skip = SettleFrames;
    else
        fixed = true;  // the other could not open: nothing left to try
    current = way;
    interrupt();
}
