// One of the boss's shot slots: flies left at a fixed speed and costs the
// ship a life when it touches it.
#pragma once

#include "common/HitCircle.h"
#include "platform/Kit.h"

struct Player;

constexpr int BossShotSlots = 30;

struct BossShot {
    HitCircle hit;  // centre on (x, y)
    float x;        // centre of the picture
    float y;
    int width;  // size of the shot picture
    int height;
    int active;  // 1 while in flight, 0 = slot free
    ImageHandle image;
    int fireCount;  // frames of the boss's fire; only slot 0's counts

    void load();
    void reset();
    void draw() const;
    void fly(Player& player);
};

constexpr float BossShotRadius = 12.0f;
constexpr float BossShotSpeed = 30.0f;
// A shot that passes this x has left the field.
constexpr float BossShotFieldEnd = 45.0f;
// The boss fires on every multiple of this many frames.
constexpr int BossFireInterval = 50;
