// The player's ship: position, weapon mode (its picture), lives and the
// fire cooldown.
#pragma once

#include "common/HitCircle.h"
#include "platform/Kit.h"

struct Hud;

struct Player {
    HitCircle hit;  // centre stays at (x + 70, y + 32)
    float x;        // left edge of the ship picture
    float y;        // top edge of the ship picture
    int vx;         // step of the last move, pixels
    int vy;
    int speed;          // unscaled step; scaled by the move factor
    ImageHandle image;  // current picture = current weapon mode
    int life;
    int fireWait;  // frames until the next shot may leave
    ImageHandle modeImage1;
    ImageHandle modeImage2;
    ImageHandle modeImage3;
    bool moving;  // a direction key has been held since the reset

    void load();
    void reset();
    void draw(const Hud& hud) const;
    void move(float factor);
    void selectMode();
    void clamp();
};

// Lives a game starts with.
constexpr int PlayerStartLives = 3;

// The ship's area: its draw position stays within these bounds.
constexpr float PlayerMinX = 50.0f;
constexpr float PlayerMaxX = 1000.0f;
constexpr float PlayerMinY = 150.0f;
constexpr float PlayerMaxY = 866.0f;
// The hit circle's centre relative to the draw position.
constexpr float PlayerHitOffsetX = 70.0f;
constexpr float PlayerHitOffsetY = 32.0f;
