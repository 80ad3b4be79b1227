/*
 * Flies an active slot left until it hits the ship or leaves the field, either of which frees it
 * for Collision::fireBossShot to reuse.
 */
#include "boss/BossShot.h"

#include "common/Half.h"
#include "player/Player.h"

void BossShot::load()
{
    image = LoadImage("img/BossShot.png");
}

void BossShot::reset()
{
    GetImageSize(image, &width, &height);
    hit.r = BossShotRadius;
    fireCount = 0;
    active = 0;
}

void BossShot::draw() const
{
    if (active != 1)
        return;
    const int centreX = static_cast<int>(HalfOf(width));
    const int centreY = static_cast<int>(HalfOf(height));
    DrawImageRotated(static_cast<int>(x), static_cast<int>(y), centreX, centreY, 1.0, 0.0, image, true, false,
                     false);
}

void BossShot::fly(Player& player)
{
    if (active != 1)
        return;
    x -= BossShotSpeed;
    hit.cx -= BossShotSpeed;
    // A ship with no lives left is flown through at no cost.
    if (player.life > 0 && CirclesTouch(hit, player.hit)) {
        active = 0;
        player.life -= 1;
    }
    // The test is strict: a shot landing on 45 flies one more frame, while one stepping from 60 to
    // 30 is freed.
    if (x < BossShotFieldEnd)
        active = 0;
}
