// The result screen: once play has ended the result picture slides in from
// the left over the frozen field, then shows the kill count, the lives lost
// and the endurance points lost in digit pictures.
#pragma once

#include "platform/Kit.h"

struct EnemyManager;
struct Endurance;
struct Player;

struct Result {
    ImageHandle image;
    ImageHandle digitImage[10];  // index = digit
    float x;                     // top-left corner of the result picture
    float y;

    void load();
    void reset();
    void slide();
    void draw() const;
    // Only once the picture has arrived (x at 0).
    void showNumbers(const EnemyManager& enemyManager, const Player& player,
                     const Endurance& endurance) const;
};

// The picture starts one screen width to the left and moves in at this
// many pixels per frame, arriving in the 64th frame after play has ended.
constexpr float ResultStartX = -1920.0f;
constexpr float ResultSlideSpeed = 30.0f;
