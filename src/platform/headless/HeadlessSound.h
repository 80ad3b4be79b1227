// The headless kit's sound: every sound operation recorded, in order, with
// the frame it came in, so tests can tell which cues a frame gave.
#pragma once

#include <string>
#include <vector>

#include "platform/Kit.h"

struct SoundCall {
    enum Kind { Effect, Music, FadeOut, Mute };
    Kind kind = Effect;
    std::string file;    // Effect and Music: the file loaded for the handle
    bool loop = false;   // Music
    int fadeMs = 0;      // Music (in) and FadeOut
    bool muted = false;  // Mute
    long frame = 0;      // frames the kit had shown when the call came
};

struct HeadlessSound {
    std::vector<std::string> effects;  // file of each effect handle
    std::vector<std::string> music;    // file of each music handle
    // Recorded only while the headless kit records draws, so a soak that
    // counts allocations sees none from here.
    std::vector<SoundCall> calls;
    long effectsPlayed = 0;  // counted even when not recorded
    bool muted = false;

    void reset();
    // The effect files played since call `from` (an index into calls).
    std::vector<std::string> effectsSince(size_t from) const;
};

extern HeadlessSound headlessSound;
