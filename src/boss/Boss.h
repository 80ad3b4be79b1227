// The boss: waits beyond the right edge until the boss phase, slides in to
// its hold column, settles, then patrols up and down until destroyed.
#pragma once

#include "common/HitCircle.h"
#include "platform/Kit.h"

struct Boss {
    HitCircle hit;  // centre at (x + 200, y + height / 2)
    float x;        // top-left corner of the picture
    float y;
    int width;  // of the normal picture
    int height;
    int speed;  // approach and patrol, pixels per frame
    ImageHandle image;
    int hp;
    int settle;  // move steps spent at the hold column; stops at 31
    int flash;   // flash steps since the last hit
    ImageHandle damagedImage;
    bool damaged;  // hit; the damaged picture is due
    int dir;       // DirDown or DirUp

    void load();
    void reset();
    void draw() const;
    void move();
    void turn();
};

// The flash step. A free function: the record's field has its name.
void flash(Boss& boss);

constexpr int BossStartHp = 150;
constexpr int BossSpeed = 3;
constexpr float BossStartX = 1920.0f;
// The column the boss holds once it has arrived. Boss shots fly only while
// x equals it exactly, so the move step writes it, never approaches it.
constexpr float BossHoldX = 1200.0f;
// The hit circle's centre lies this far right of x, whatever the width.
constexpr float BossHitOffsetX = 200.0f;
// Settle steps before the boss patrols and can be damaged.
constexpr int BossSettleSteps = 30;
// Frames the damaged picture shows after the last hit.
constexpr int BossFlashFrames = 3;

// Boss shots are drawn and flown only while the boss holds its column. The
// move step writes that x exactly, so the test is for equality: before the
// boss arrives, shots already fired wait unseen where they started.
inline bool BossHoldsItsColumn(const Boss& boss)
{
    return boss.x == BossHoldX;
}
