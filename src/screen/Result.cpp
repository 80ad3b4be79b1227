#include "screen/Result.h"

void Result::load()
{
    image = LoadImage("img/Result.png");
    static const char* const digitFiles[10] = {
        "img/0.png", "img/1.png", "img/2.png", "img/3.png", "img/4.png",
        "img/5.png", "img/6.png", "img/7.png", "img/8.png", "img/9.png"};
    for (int digit = 0; digit < 10; digit++)
        digitImage[digit] = LoadImage(digitFiles[digit]);
}

void Result::reset()
{
    x = ResultStartX;
    y = 0.0f;
}

void Result::slide()
{
    x += ResultSlideSpeed;
    // Clamped to exactly 0, which is what lets the numbers show.
    if (x >= 0.0f)
        x = 0.0f;
}

void Result::draw() const
{
    DrawImage(static_cast<int>(x), static_cast<int>(y), image, true);
}
