// A circle used for every collision in the game.
#pragma once

struct HitCircle {
    float cx;
    float cy;
    float r;
};

// Two circles touch when the squared distance of their centres is strictly
// less than the square of the sum of their radii, all in single precision.
inline bool CirclesTouch(const HitCircle& a, const HitCircle& b)
{
    float dx = a.cx - b.cx;
    float dy = a.cy - b.cy;
    float reach = a.r + b.r;
    return dx * dx + dy * dy < reach * reach;
}
