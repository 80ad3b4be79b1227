// The play-field backdrop, under everything else in play: a back layer and
// two star layers scrolling left, the caution stripes rising along the base
// line, and the fixed map frame over them.
#pragma once

#include "platform/Kit.h"

struct Map {
    int frameX;  // top-left corner of the map frame
    int frameY;
    int backX1;  // the back layer's two copies
    int backX2;
    int backY;
    int backWidth;
    int backHeight;
    int star1X1;  // star layer 1's two copies
    int star1X2;
    int star1Y;
    int star1Width;
    int star1Height;
    int star2X1;  // star layer 2's two copies
    int star2X2;
    int star2Y;
    int star2Width;
    int star2Height;
    int cautionX;  // the caution picture's two copies, one above the other
    int cautionY1;
    int cautionY2;
    int cautionWidth;
    int cautionHeight;
    int backSpeed;  // pixels per running play frame
    int star1Speed;
    int star2Speed;  // star layer 2, and the caution stripes too
    ImageHandle frameImage;
    ImageHandle backImage;
    ImageHandle star1Image;
    ImageHandle star2Image;
    ImageHandle cautionImage;

    void load();
    void reset();
    void draw();
    void scroll();
};
