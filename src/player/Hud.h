// Status icons in the bottom strip: which weapon mode is selected and how
// many lives are lost.
#pragma once

#include "platform/Kit.h"

struct Hud {
    ImageHandle blackOutImage;  // covers a mode icon that is not selected
    float modeIconX[3];         // modes 1, 2, 3
    float modeIconY;
    ImageHandle lostLifeImage;  // marks a life icon as lost
    float lifeIconX[3];         // left to right
    float lifeIconY;

    void load();
    void reset();
};
