// The base's endurance: points lost to enemies that get through, and the
// gauge in the bottom-left corner of the field.
#pragma once

#include "platform/Kit.h"

struct Enemy1;
struct Enemy2;
struct Enemy3;
struct Enemy4;

constexpr int EnduranceFull = 6;

struct Endurance {
    int endurance;  // points left; may fall below 0
    ImageHandle gaugeImage;
    ImageHandle lostImage[EnduranceFull];  // [n - 1]: overlay for n points lost

    void load();
    void reset();
    void draw() const;
    // Each living instance whose centre is left of the base line costs a
    // point and is destroyed.
    void checkBase(Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4);
};

// The base line: an instance whose centre is strictly left of it is in.
constexpr float BaseLineX = 50.0f;
