// The sound module: listens to the records after every shown frame and
// plays what changed through the kit. It reads the records and never
// writes them, and asks the kit for nothing that could feed back into
// play, so every frame is the same with sound or without.
#pragma once

#include "boss/BossShot.h"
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
    // play; `ended`: play has ended.
    void listen(bool playing, bool ended, const Player& player, const Enemy1& enemy1, const Enemy2& enemy2,
                const Enemy3& enemy3, const Enemy4& enemy4, const EnemyManager& enemyManager,
                const Boss& boss, const BossShot (&bossShots)[BossShotSlots], const Endurance& endurance);
};

extern Sounds sounds;
