// Which way of drawing to keep, by what frames really cost once play runs,
// apart from SDL and any clock: the kit passes in each frame's cost, so the
// rules can be tested exactly. The probe's timings are a guess (a browser
// may draw WebGL in software and still name a GPU); a second of play tells.
#pragma once

#include <vector>

struct DrawingJudge {
    // A way slower by this share or more than the other is left.
    static constexpr double SlowerBy = 1.25;
    // A judgement takes a second of play, and this many frames at least.
    static constexpr double WindowMs = 1000.0;
    static constexpr int WindowFrames = 5;
    // Frames after a move not counted: the new way readies its pictures.
    static constexpr int SettleFrames = 3;

    // The ways of the kit's list, by their index there: the probe's guess
    // of a frame's cost and what a second of play measured, in ms (< 0
    // where unknown), and whether one could not open.
    static constexpr int MaxWays = 4;
    int ways = 2;
    double guessed[MaxWays] = {-1.0, -1.0, -1.0, -1.0};
    double measured[MaxWays] = {-1.0, -1.0, -1.0, -1.0};
    bool failed[MaxWays] = {};
    // A way whose frames cost their own work alone, whatever the time
    // between them (its drawing is done within that work).
    bool byWork[MaxWays] = {};
    int current = 0;
    int asked = -1;                // the way the last answer moved to
    bool fixed = false;            // chosen by hand, or both measured: no more moves
    double frameMs = 1000.0 / 60;  // the game's frame
    std::vector<double> costs;     // this window's frames
    double windowMs = 0;
    int skip = SettleFrames;

    // A frame in play, shown `intervalMs` after the one before, whose own
    // work took `workMs`. What it cost is the longer of the two: a way
    // whose work is quick can still hold the page up after it (a browser
    // drawing WebGL behind the page's back), and one that keeps the game's
    // pace costs a frame. On a way `byWork`, its work alone: the time
    // between frames there is the page's own pace, which no other way
    // would better. Returns the way to move to, or -1 to stay. Once a
    // second of play has been measured on the way drawing, a move to a way
    // not yet measured whose guess is a quarter less (the probe's guess,
    // never less than the game's frame: a way cannot show frames faster
    // than the game makes them; an untimed way counts as that). Once every
    // way is measured, the cheapest is kept for good, so the kit never
    // moves to and fro.
    int frame(double workMs, double intervalMs);
    // Frames out of play, or after a pause: the window starts anew.
    void interrupt();
    // The kit moved to `way`, or could not move where it was told and
    // stays at `way` (that one is then not tried again).
    void moved(int way);
};
