// What must hold after every frame of any game, whatever keys were held:
// the rules the design states about positions, hit circles, counts and
// shots, checked on the global records. A broken rule ends the soak with
// one line naming the frame, the game and the rule.
#pragma once

#include "app/Game.h"

// What the driver knows about the frame just run.
struct FrameFacts {
    long frame;            // shown frames so far, this one included
    long game;             // games started so far, this one included
    int sceneBefore;       // the scene the frame started in
    bool playEndedBefore;  // it started in play with play already over
    bool spaceHeld;
    long playFrames;  // play frames of this game, this one included
};

// Rules about the state the frame left.
void CheckState(const FrameFacts& facts);
// Rules about what the frame changed; `before` is the state the previous
// frame left, in the same game.
void CheckStep(const GameRecords& before, const FrameFacts& facts);

// Reports a broken rule and ends the program with status 1.
[[noreturn]] void SoakFail(const FrameFacts& facts, const char* rule, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
