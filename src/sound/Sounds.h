// The sound module: listens to the records after every shown frame and
// plays what changed through the kit. It reads the records and never
// writes them, and asks the kit for nothing that could feed back into
// play, so every frame is the same with sound or without.
#pragma once

#include "platform/Kit.h"
#include "sound/Heard.h"
#include "sound/SoundTables.h"

struct Sounds {
    SoundHandle effect[EffectCount];
    MusicHandle music[ThemeCount];
    Heard last;                    // the state after the frame before
    bool heardBefore;              // `last` holds a frame
    long frame;                    // listening calls so far
    long lastPlayed[EffectCount];  // the frame each effect last sounded
    Theme theme;                   // the music asked for last
    bool muted;
    bool muteKeyHeld;  // M was held at the last call: one toggle per press

    // Loads every sound and starts unmuted, with nothing heard yet.
    void load();
    // After every iteration of the scene loop. `playing`: the scene is
    // play; `ended`: play has ended. Reads the field; changes none of it.
    void listen(bool playing, bool ended, const PlayField& field);
};

extern Sounds sounds;
