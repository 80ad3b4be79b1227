// Halves of int sizes and speeds are taken in float, so an odd value gives
// a half pixel rather than being rounded away.
#pragma once

inline float HalfOf(int size)
{
    return static_cast<float>(size) / 2.0f;
}
