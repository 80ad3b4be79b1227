// Decoding pictures away from the frame. LoadImage only reads and checks a
// file, which gives its size; its pixels are decoded here, on worker
// threads where the platform has them, the pictures a frame waits for
// first. This file's functions are called from the main thread only; the
// workers never touch the kit's state, and the main thread takes what they
// decoded over into the kit's pictures.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

struct SdlPicture;

// RGBA bytes read as one 32-bit pixel (what PNG decoders give, on a
// little-endian machine) as ARGB8888, and back: red and blue swap places.
constexpr Uint32 SdlSwapRedBlue(Uint32 p)
{
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

// The pixels of a checked PNG file in any 32-bit format SDL can convert,
// or null and why. One of these per PNG library (SdlPng_*.cpp), chosen by
// the build files; safe to call on several threads at once, and
// silent: the kit writes the one line about a picture that fails.
SDL_Surface* SdlDecodePng(const std::vector<unsigned char>& bytes, std::string* error);
// Before the first and after the last decoding: what the decoder library
// needs set up on the main thread.
void SdlStartPngDecoder();
void SdlEndPngDecoder();

// How many worker threads decode; 0 decodes on the main thread, in turn.
int SdlDecodeThreads();

struct SdlDrawBackend;

// Queues the checked bytes of sdlKit.pictures[picture], read from `file`.
// `draw`: the way of drawing whose work at decode time is done with it
// (null before the window opens: then readying the picture does it).
void SdlDecodeLater(int picture, const std::string& file, std::vector<unsigned char> bytes,
                    const SdlDrawBackend* draw);
// True while the picture is queued or being decoded (what is done is first
// taken over).
bool SdlDecodePending(int picture);
// Decodes these pictures first, in this order, and returns once they are
// all taken over; the main thread decodes too meanwhile.
void SdlDecodeNow(const std::vector<int>& pictures);
// After each shown frame: takes over what is done and keeps the rest
// going (without threads, one picture a frame).
void SdlDecodeFrame();
// Waits for the pictures being decoded, forgets the queued ones and joins
// the workers; before the pictures are freed.
void SdlDecodeStop();
