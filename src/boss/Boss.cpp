#include "boss/Boss.h"

#include "common/Half.h"
#include "common/Lane.h"

void Boss::load()
{
    image = LoadImage("img/Boss.png");
    damagedImage = LoadImage("img/BossDamaged.png");
}

// flash is left alone: every hit sets it to 0 before it is counted.
void Boss::reset()
{
    GetImageSize(image, &width, &height);
    x = BossStartX;
    y = 540.0f - HalfOf(height);
    hit.cx = BossStartX + BossHitOffsetX;
    hit.cy = 540.0f;
    hit.r = HalfOf(height) - 3.0f;
    speed = BossSpeed;
    hp = BossStartHp;
    damaged = false;
    dir = DirDown;
    settle = 0;
}

void Boss::draw() const
{
    if (hp > 0)
        DrawImage(static_cast<int>(x), static_cast<int>(y), damaged ? damagedImage : image, true);
}

// Runs only in the boss phase: approach, settle, patrol.
void Boss::move()
{
    const float step = static_cast<float>(speed);
    x -= step;
    hit.cx -= step;
    if (x > BossHoldX)
        return;

    // Counts 1..31 and stays at 31; every test on it compares with 30.
    if (0 <= settle && settle <= BossSettleSteps)
        settle += 1;
    x = BossHoldX;
    hit.cx = BossHoldX + BossHitOffsetX;
    if (settle < BossSettleSteps)
        return;

    if (dir == DirDown) {
        y += step;
        hit.cy += step;
    }
    if (dir == DirUp) {
        y -= step;
        hit.cy -= step;
    }
}

// The patrol keeps the picture inside the lane. Strict tests after the
// move: the boss may overshoot a bound by one step.
void Boss::turn()
{
    if (y < static_cast<float>(LaneTop))
        dir = DirDown;
    if (y > static_cast<float>(LaneBottom - height))
        dir = DirUp;
}

void flash(Boss& boss)
{
    if (boss.settle >= BossSettleSteps && boss.damaged) {
        boss.flash += 1;
        if (boss.flash == BossFlashFrames)
            boss.damaged = false;
    }
}
