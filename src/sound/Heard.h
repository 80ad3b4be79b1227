// What the sound module takes from the records after each shown frame: the
// few numbers whose changes are the events of play.
#pragma once

#include "boss/BossShot.h"
#include "enemy/Enemy1.h"
#include "enemy/Enemy2.h"
#include "enemy/Enemy3.h"
#include "enemy/Enemy4.h"

struct Boss;
struct EnemyManager;
struct Endurance;
struct Player;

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

Heard Hear(bool playing, bool ended, const Player& player, const Enemy1& enemy1, const Enemy2& enemy2,
           const Enemy3& enemy3, const Enemy4& enemy4, const EnemyManager& enemyManager, const Boss& boss,
           const BossShot (&bossShots)[BossShotSlots], const Endurance& endurance);
