// The real scene loop run for a number of frames with the game's random
// numbers seeded (LoopWraps.cpp): GNU ld's --wrap hands PumpMessages and
// RandomUpTo to these, in a program linked with
// -Wl,--wrap=_Z12PumpMessagesv,--wrap=_Z10RandomUpToi.
#pragma once

#include <SDL.h>

#include <random>

// The frames the loop may still show before PumpMessages says stop.
extern long loopFramesLeft;
// What RandomUpTo draws from.
extern std::mt19937 loopRandom;

// A game key's code (Key::...) as the SDL key the loop is sent for it;
// SDL_SCANCODE_UNKNOWN for codes no game key has.
SDL_Scancode LoopScancode(int code);
