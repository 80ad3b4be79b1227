/*
 * Keeps the play field's backdrop moving by drawing each layer as two copies and shifting both.
 * load() fetches the handles whose sizes reset() reads, so it comes first. draw() also wraps
 * copies by those sizes, while scroll() only moves them.
 */
#include "screen/Map.h"

#include "common/Lane.h"
#include "screen/Layer.h"

void Map::load()
{
    backImage = LoadImage("img/Title.png");
    star1Image = LoadImage("img/Star1.png");
    star2Image = LoadImage("img/Star2.png");
    cautionImage = LoadImage("img/Caution.png");
    frameImage = LoadImage("img/MapFrame.png");
}

void Map::reset()
{
    // The frame never moves, so its size is never needed.
    GetImageSize(backImage, &backWidth, &backHeight);
    GetImageSize(star1Image, &star1Width, &star1Height);
    GetImageSize(star2Image, &star2Width, &star2Height);
    GetImageSize(cautionImage, &cautionWidth, &cautionHeight);

    frameX = 0;
    frameY = 0;
    backX1 = 0;
    backX2 = LayerRestartX;
    backY = 0;
    star1X1 = 0;
    star1X2 = LayerRestartX;
    star1Y = LaneTop;
    star2X1 = 0;
    star2X2 = LayerRestartX;
    star2Y = LaneTop;
    cautionX = 0;
    cautionY1 = LaneTop;
    cautionY2 = LaneBottom;
    // At speed 3 a copy 1920 wide travels from 1920 to -1920 in 3840 / 3 = 1280 steps and meets
    // the wrap spot exactly.
    backSpeed = 3;
    star1Speed = 2;
    star2Speed = 1;
}

void Map::draw()
{
    DrawLayerRow(backImage, backX1, backX2, backY, backWidth);
    DrawLayerRow(star1Image, star1X1, star1X2, star1Y, star1Width);
    DrawLayerRow(star2Image, star2X1, star2X2, star2Y, star2Width);
    // A copy that has risen above the lane comes back in below it.
    DrawLayerColumn(cautionImage, cautionX, cautionY1, cautionY2, cautionHeight, LaneTop, LaneBottom);
    DrawImage(frameX, frameY, frameImage, true);
}

// Call at most once per draw(): the wrap is tested only there, and a second move could skip the
// exact spot.
void Map::scroll()
{
    ScrollLayer(backX1, backX2, backSpeed);
    ScrollLayer(star1X1, star1X2, star1Speed);
    ScrollLayer(star2X1, star2X2, star2Speed);
    ScrollLayer(cautionY1, cautionY2, star2Speed);
}
