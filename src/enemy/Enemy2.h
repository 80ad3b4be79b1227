// Squad 2, the fast straight fliers.
#pragma once

#include "enemy/Squad.h"

struct Enemy2 {
    static constexpr int Count = 8;
    static constexpr int StartHp = 7;
    static constexpr int Speed = 10;
    static constexpr const char* ImageFile = "img/Enemy2.png";
    static constexpr const char* DamagedImageFile = "img/Enemy2Damaged.png";
    // Three groups: a line of three at y 400, a slanted line of three low
    // down, and a pair through the middle.
    static constexpr SquadStart Start[Count] = {
        {2020.0f, StartLane::At, 400.0f, 0}, {2100.0f, StartLane::At, 400.0f, 0},
        {2180.0f, StartLane::At, 400.0f, 0}, {2020.0f, StartLane::At, 800.0f, 0},
        {2030.0f, StartLane::At, 720.0f, 0}, {2040.0f, StartLane::At, 640.0f, 0},
        {2020.0f, StartLane::At, 540.0f, 0}, {2100.0f, StartLane::At, 540.0f, 0},
    };
    // Turned by every draw step, never reset: the spin runs on across games.
    static inline float spinAngle = 0.0f;

    HitCircle hit[Count];
    float x[Count];  // centre of the picture
    float y[Count];
    int width;  // of the normal picture
    int height;
    int speed;
    ImageHandle image;
    int hp[Count];     // alive while > 0
    int flash[Count];  // flash steps since the last hit
    ImageHandle damagedImage;
    int kills;
    bool damaged[Count];  // hit; the damaged picture is due

    void load();
    void reset(int i);
    void move(int i);
    void draw() const;
};

// The flash step. A free function: the record's field has its name.
void flash(Enemy2& squad);
