// Puts squad instances, shots and the boss where a test or a benchmark
// wants them, each with its hit circle, the way the game's own steps keep
// the two together.
#pragma once

#include "app/Game.h"

// Instance i of a squad, alive with `hp`, its centre on (x, y).
template <class Squad>
void place(Squad& squad, int i, float x, float y, int hp = Squad::StartHp)
{
    squad.x[i] = x;
    squad.y[i] = y;
    squad.hit[i].cx = x;
    squad.hit[i].cy = y;
    squad.hp[i] = hp;
}

// A player shot of the given kind in flight, its top-left corner on (x, y).
inline PlayerShot& shoot(int slot, ImageHandle PlayerShot::*kind, float x, float y)
{
    PlayerShot& shot = playerShots[slot];
    shot.image = shot.*kind;
    shot.x = x;
    shot.y = y;
    shot.hit.cx = x + 22.0f;
    shot.hit.cy = y + 16.0f;
    shot.active = 1;
    return shot;
}

// A boss shot in flight, its centre on (x, y).
inline BossShot& bossShoot(int slot, float x, float y)
{
    BossShot& shot = bossShots[slot];
    shot.x = x;
    shot.y = y;
    shot.hit.cx = x;
    shot.hit.cy = y;
    shot.active = 1;
    return shot;
}

// The boss at its hold column, settled (or not), with the top of its
// picture at y. It stays there while the kill count is below 25.
inline void holdBoss(float y, int settle = 31)
{
    boss.x = 1200.0f;
    boss.y = y;
    boss.hit.cx = 1400.0f;
    boss.hit.cy = y + static_cast<float>(boss.height) / 2.0f;
    boss.settle = settle;
}
