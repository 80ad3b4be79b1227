// The records of the play field as one view, so the play step, its draw
// steps and the sound module name them once. The backdrop and the status
// icons are not in it: the shell reaches them directly.
#pragma once

#include "boss/BossShot.h"
#include "player/PlayerShot.h"

struct Player;
struct Enemy1;
struct Enemy2;
struct Enemy3;
struct Enemy4;
struct EnemyManager;
struct Boss;
struct Endurance;

struct PlayField {
    Player& player;
    Enemy1& enemy1;
    Enemy2& enemy2;
    Enemy3& enemy3;
    Enemy4& enemy4;
    EnemyManager& enemyManager;
    Boss& boss;
    PlayerShot (&playerShots)[PlayerShotSlots];
    BossShot (&bossShots)[BossShotSlots];
    Endurance& endurance;
};
