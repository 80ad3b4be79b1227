// Squad 4, the dodgers: straight fliers on random lanes that sidestep the
// player's shots; a clamp keeps them inside the lane.
#pragma once

#include "enemy/Squad.h"

struct Enemy4 {
    static constexpr int Count = 5;
    static constexpr int StartHp = 3;
    static constexpr int Speed = 5;
    static constexpr const char* ImageFile = "img/Enemy4.png";
    static constexpr const char* DamagedImageFile = "img/Enemy4Damaged.png";
    static constexpr SquadStart Start[Count] = {
        {SquadStartX, StartLane::Random, 0.0f, 0}, {SquadStartX, StartLane::Random, 0.0f, 0},
        {SquadStartX, StartLane::Random, 0.0f, 0}, {SquadStartX, StartLane::Random, 0.0f, 0},
        {SquadStartX, StartLane::Random, 0.0f, 0},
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
    int hp[Count];  // alive while > 0
    ImageHandle damagedImage;
    int flash[Count];  // flash steps since the last hit
    int kills;
    bool damaged[Count];  // hit; the damaged picture is due

    void load();
    void reset(int i);
    void move(int i);
    void clamp();
    void draw() const;
};

// The flash step. A free function: the record's field has its name.
void flash(Enemy4& squad);
