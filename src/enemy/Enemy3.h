// Squad 3, the slow zig-zaggers: they drift back to the right in the upper
// half of the field and advance in the lower half.
#pragma once

#include "enemy/Squad.h"

struct Enemy3 {
    static constexpr int Count = 5;
    static constexpr int StartHp = 15;
    static constexpr int Speed = 3;
    static constexpr const char* ImageFile = "img/Enemy3.png";
    static constexpr const char* DamagedImageFile = "img/Enemy3Damaged.png";
    static constexpr SquadStart Start[Count] = {
        {SquadStartX, StartLane::At, 850.0f, DirRandom}, {SquadStartX, StartLane::At, 230.0f, DirRandom},
        {SquadStartX, StartLane::At, 540.0f, DirDown},   {SquadStartX, StartLane::At, 540.0f, DirUp},
        {SquadStartX, StartLane::At, 230.0f, DirDown},
    };
    // At or above this y an instance drifts right, below it it advances.
    static constexpr float DriftLine = 540.0f;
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
void flash(Enemy3& squad);
