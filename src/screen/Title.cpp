#include "screen/Title.h"

#include "screen/Layer.h"

void Title::load()
{
    backImage = LoadImage("img/Title.png");
    textImage = LoadImage("img/TitleText.png");
    star1Image = LoadImage("img/TitleStar1.png");
    star2Image = LoadImage("img/TitleStar2.png");
}

void Title::reset()
{
    GetImageSize(backImage, &backWidth, &backHeight);
    GetImageSize(textImage, &textWidth, &textHeight);
    GetImageSize(star1Image, &star1Width, &star1Height);
    GetImageSize(star2Image, &star2Width, &star2Height);

    backX1 = 0;
    backX2 = LayerRestartX;
    backY = 0;
    textX = 210;
    textY = 300;
    star1X1 = 0;
    star1X2 = LayerRestartX;
    star2X1 = 0;
    star2X2 = LayerRestartX;
    starY = 0;
    backSpeed = 3;
    star1Speed = 2;
    star2Speed = 1;
    fade = 0;
}

void Title::draw()
{
    DrawLayerRow(backImage, backX1, backX2, backY, backWidth);
    DrawLayerRow(star1Image, star1X1, star1X2, starY, star1Width);
    DrawLayerRow(star2Image, star2X1, star2X2, starY, star2Width);

    // The counter rises before it is used: opacity 2 in the first frame,
    // 256 from the 128th, which the kit clamps to fully opaque.
    if (fade < TitleFadeFrames)
        fade += 1;
    SetBlend(BlendAlpha, 2 * fade);
    DrawImage(textX, textY, textImage, true);
    // Nothing drawn after the title text is blended.
    SetBlend(BlendNone, 0);
}

void Title::scroll()
{
    ScrollLayer(backX1, backX2, backSpeed);
    ScrollLayer(star1X1, star1X2, star1Speed);
    ScrollLayer(star2X1, star2X2, star2Speed);
}
