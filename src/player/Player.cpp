#include "player/Player.h"

#include "player/Hud.h"

void Player::load()
{
    modeImage1 = LoadImage("img/PlayerMode1.png");
    modeImage2 = LoadImage("img/PlayerMode2.png");
    modeImage3 = LoadImage("img/PlayerMode3.png");
}

void Player::reset()
{
    x = 200.0f;
    y = 508.0f;
    hit = HitCircle{x + PlayerHitOffsetX, y + PlayerHitOffsetY, 30.0f};
    vx = 0;
    vy = 0;
    speed = 1000;
    life = PlayerStartLives;
    image = modeImage1;
    moving = false;
    fireWait = 0;
}

void Player::draw(const Hud& hud) const
{
    // Black out the two mode icons that are not selected.
    const int iconY = static_cast<int>(hud.modeIconY);
    const int icon1 = static_cast<int>(hud.modeIconX[0]);
    const int icon2 = static_cast<int>(hud.modeIconX[1]);
    const int icon3 = static_cast<int>(hud.modeIconX[2]);
    if (image == modeImage1) {
        DrawImage(icon2, iconY, hud.blackOutImage, true);
        DrawImage(icon3, iconY, hud.blackOutImage, true);
    }
    if (image == modeImage2) {
        DrawImage(icon1, iconY, hud.blackOutImage, true);
        DrawImage(icon3, iconY, hud.blackOutImage, true);
    }
    if (image == modeImage3) {
        DrawImage(icon1, iconY, hud.blackOutImage, true);
        DrawImage(icon2, iconY, hud.blackOutImage, true);
    }

    // Lives are shown lost from the right. Below 0 (several rams in one
    // frame) all three stay shown as lost.
    const int lifeY = static_cast<int>(hud.lifeIconY);
    if (life <= 2)
        DrawImage(static_cast<int>(hud.lifeIconX[2]), lifeY, hud.lostLifeImage, true);
    if (life <= 1)
        DrawImage(static_cast<int>(hud.lifeIconX[1]), lifeY, hud.lostLifeImage, true);
    if (life <= 0)
        DrawImage(static_cast<int>(hud.lifeIconX[0]), lifeY, hud.lostLifeImage, true);

    if (life > 0)
        DrawImage(static_cast<int>(x), static_cast<int>(y), image, true);
}

void Player::move(float factor)
{
    // Later keys overwrite earlier ones: Down beats Up, Right beats Left.
    // An axis with no key held keeps last frame's step, which the scaling
    // below truncates to 0, so the ship stops on release.
    if (IsKeyDown(Key::Up)) {
        vy = -speed;
        moving = true;
    }
    if (IsKeyDown(Key::Down)) {
        vy = speed;
        moving = true;
    }
    if (IsKeyDown(Key::Left)) {
        vx = -speed;
        moving = true;
    }
    if (IsKeyDown(Key::Right)) {
        vx = speed;
        moving = true;
    }

    if (moving) {
        vx = static_cast<int>(static_cast<float>(vx) * factor);
        vy = static_cast<int>(static_cast<float>(vy) * factor);
    } else {
        vx = 0;
        vy = 0;
    }

    x += static_cast<float>(vx);
    hit.cx += static_cast<float>(vx);
    y += static_cast<float>(vy);
    hit.cy += static_cast<float>(vy);
}

void Player::selectMode()
{
    // Tested in order, so with several held the last one (C) wins.
    if (IsKeyDown(Key::Z))
        image = modeImage1;
    if (IsKeyDown(Key::X))
        image = modeImage2;
    if (IsKeyDown(Key::C))
        image = modeImage3;
}

void Player::clamp()
{
    if (x < PlayerMinX) {
        x = PlayerMinX;
        hit.cx = PlayerMinX + PlayerHitOffsetX;
    }
    if (x > PlayerMaxX) {
        x = PlayerMaxX;
        hit.cx = PlayerMaxX + PlayerHitOffsetX;
    }
    if (y < PlayerMinY) {
        y = PlayerMinY;
        hit.cy = PlayerMinY + PlayerHitOffsetY;
    }
    if (y > PlayerMaxY) {
        y = PlayerMaxY;
        hit.cy = PlayerMaxY + PlayerHitOffsetY;
    }
}
