// The soak's player at the keys: the shared pilot with its choices made at
// random, from a seed. It waits a random while on the title and on the
// result screen, holds keys the title ignores, and plays stretches of
// random length in a random style; now and then it gives up with Esc or
// already holds Enter as the title comes back.
#pragma once

#include <cstdint>

#include "support/Pilot.h"

// splitmix64: small, fast, and the same sequence everywhere.
struct Dice {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

// What the soak reached, for its report.
struct Stats {
    long games = 0;
    long playFrames = 0, titleFrames = 0, resultFrames = 0;
    long lostByLives = 0, lostByEndurance = 0, wonAgainstBoss = 0, quitWithEsc = 0;
    long bossPhases = 0, bossArrivals = 0;
    int mostPlayerShots = 0, mostBossShots = 0;
    // Edge cases reached: counts pushed below 0 in one frame, penetrating
    // shots flying on past the right edge.
    long bossBelowZero = 0, lifeBelowZero = 0, enduranceBelowZero = 0, penetratePastEdge = 0;
};

struct RandomPilot {
    Dice dice;
    Stats stats;
    Pilot pilot;
    int titleWait = 0;        // title frames before Enter
    int resultWait = 0;       // frames of the result screen before Esc
    int stretch = 0;          // frames left in the current stretch
    bool carryEnter = false;  // Enter held through the return to the title
    bool endSeen = false;     // this game's end has been counted

    // At every SceneInit: the waits of the game to come.
    void newGame();
    // Sets the keys for the next frame, from the state the last one left.
    void chooseKeys();

private:
    void titleNoise();
    void pickStretch();
    void playKeys();
};
