/*
 * Loads the two overlay images and sets the positions where Player::draw puts them.
 */
#include "player/Hud.h"

void Hud::load()
{
    blackOutImage = LoadImage("img/BlackOut.png");
    lostLifeImage = LoadImage("img/LostLife.png");
}

void Hud::reset()
{
    modeIconX[0] = 671.0f;
    modeIconX[1] = 864.0f;
    modeIconX[2] = 1057.0f;
    modeIconY = 981.0f;
    // Player::draw marks index 2 first, once life drops to 2.
    lifeIconX[0] = 132.0f;
    lifeIconX[1] = 188.0f;
    lifeIconX[2] = 244.0f;
    lifeIconY = 980.0f;
}
