// The sounds one frame of play calls for: what changed between the state
// heard after the frame before and after this one.
#pragma once

#include "sound/Heard.h"
#include "sound/SoundTables.h"

struct Cues {
    bool effect[EffectCount];  // each effect at most once a frame
};

// Effects only for a frame that ran in play and stayed there: leaving play
// (Esc) and the reset after it sound nothing; entering it sounds the start;
// the frame that ends play sounds its events, the frames after it nothing.
Cues CuesBetween(const Heard& before, const Heard& now);

// The music that belongs with a state.
Theme ThemeFor(const Heard& now);
