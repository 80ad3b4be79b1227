// What the sound module takes from the records after each shown frame: the
// few numbers whose changes are the events of play.
#pragma once

#include "boss/BossShot.h"
#include "enemy/Enemy1.h"
#include "enemy/Enemy2.h"
#include "enemy/Enemy3.h"
#include "enemy/Enemy4.h"

struct PlayField;

constexpr int SquadInstances = Enemy1::Count + Enemy2::Count + Enemy3::Count + Enemy4::Count;

struct Heard {
    bool playing;  // the play scene, before or after play has ended
    bool ended;    // play has ended: the result screen is coming in
    bool won;      // the boss fell, with ship and base still standing
    int life;
    int endurance;
    int fireWait;
    int shotKind;            // the row of ShotKinds the ship's mode fires
    int hp[SquadInstances];  // squad by squad, instance by instance
    int bossHp;
    int warningCount;
    bool bossShotFlying[BossShotSlots];
    float bossShotX[BossShotSlots];
};

// Reads the field's records; changes none of them.
Heard Hear(bool playing, bool ended, const PlayField& field);
