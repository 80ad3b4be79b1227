// The title screen: a back layer and two star layers scrolling left at
// their own speeds, and the title text fading in over them.
#pragma once

#include "platform/Kit.h"

struct Title {
    ImageHandle backImage;
    int backX1;  // the back layer's two copies
    int backX2;
    int backWidth;
    int backHeight;
    int backY;
    ImageHandle textImage;
    int textX;  // top-left corner of the title text
    int textY;
    int textWidth;
    int textHeight;
    ImageHandle star1Image;
    int star1X1;  // star layer 1's two copies
    int star1X2;
    int star1Width;
    int star1Height;
    ImageHandle star2Image;
    int star2X1;  // star layer 2's two copies
    int star2X2;
    int star2Width;
    int star2Height;
    int starY;      // both star layers
    int backSpeed;  // pixels per title frame
    int star1Speed;
    int star2Speed;
    int fade;  // title frames of fade-in so far, up to TitleFadeFrames

    void load();
    void reset();
    void draw();
    void scroll();
};

// The text is fully opaque after this many title frames.
constexpr int TitleFadeFrames = 128;
