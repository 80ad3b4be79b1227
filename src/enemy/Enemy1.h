// Squad 1, the diagonal bouncers: they cross the field at half speed while
// zig-zagging at full speed between the lane's edges.
#pragma once

#include "enemy/Squad.h"

struct Enemy1 {
    static constexpr int Count = 7;
    static constexpr int StartHp = 5;
    static constexpr int Speed = 7;
    static constexpr const char* ImageFile = "img/Enemy1.png";
    static constexpr const char* DamagedImageFile = "img/Enemy1Damaged.png";
    static constexpr SquadStart Start[Count] = {
        {SquadStartX, StartLane::At, 540.0f, DirRandom},
        {SquadStartX, StartLane::LaneBottom, 0.0f, DirRandom},
        {SquadStartX, StartLane::LaneTop, 0.0f, DirRandom},
        {SquadStartX, StartLane::At, 540.0f, DirRandom},
        {SquadStartX, StartLane::At, 540.0f, DirDown},
        {SquadStartX, StartLane::At, 540.0f, DirUp},
        {SquadStartX, StartLane::LaneBottom, 0.0f, DirRandom},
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
    int dir[Count];  // DirDown or DirUp
    int kills;
    bool damaged[Count];  // hit; the damaged picture is due

    void load();
    void reset(int i);
    void move(int i);
    void turn();
    void draw() const;
};

// The flash step. A free function: the record's field has its name.
void flash(Enemy1& squad);
