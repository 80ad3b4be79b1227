// Pixel arithmetic of the CPU way of drawing, on ARGB colours packed in
// 32 bits: the same integer steps in plain C++ and in SSE2 and AVX2
// registers, so every path gives the same pixels.
#pragma once

#include <SDL.h>

// Mixes two ARGB colours channel by channel, f in 0..256 (256 = all of b).
inline Uint32 Mix(Uint32 a, Uint32 b, Uint32 f)
{
    const Uint32 g = 256 - f;
    const Uint32 rb = (((a & 0xFF00FF) * g + (b & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    const Uint32 ag = ((((a >> 8) & 0xFF00FF) * g + ((b >> 8) & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    return rb | (ag << 8);
}

// Every channel times f / 256, f in 0..256.
inline Uint32 Scale(Uint32 c, Uint32 f)
{
    const Uint32 rb = (((c & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    const Uint32 ag = ((((c >> 8) & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    return rb | (ag << 8);
}

// 0..255 to 0..256, so that 255 means "all".
inline Uint32 Widen(Uint32 v)
{
    return v + (v >> 7);
}

// A premultiplied colour over an XRGB pixel.
inline Uint32 Over(Uint32 source, Uint32 under)
{
    return (source + Scale(under, 256 - Widen(source >> 24))) & 0xFFFFFF;
}

// Premultiplied colours over XRGB pixels, each faded to `fade` / 256.
void SdlCpuBlendRow(Uint32* to, const Uint32* from, int count, Uint32 fade);
// Colours kept from a turned draw over XRGB pixels; 0 leaves a pixel as it
// was, as the draw itself does.
void SdlCpuBlendKeptRow(Uint32* to, const Uint32* from, int count);
