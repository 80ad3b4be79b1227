// The per-frame fire and contact steps. The record needs no state of its
// own: every overlap test works on local values.
#pragma once

#include "player/PlayerShot.h"
#include "boss/BossShot.h"

struct Player;
struct Boss;
struct Enemy1;
struct Enemy2;
struct Enemy3;
struct Enemy4;

struct Collision {
    // Space puts at most one shot into the first free slot once the
    // cooldown has run out; the cooldown counts down every frame.
    void firePlayerShot(Player& player, PlayerShot (&shots)[PlayerShotSlots]);
    // Every 50th frame while the boss lives, one shot into the lowest free
    // slot.
    void fireBossShot(Boss& boss, BossShot (&shots)[BossShotSlots]);
    // Each living instance that touches the ship costs a life and is
    // destroyed.
    void checkContact(Player& player, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4);
};
