#include "support/LoopWraps.h"

#include <cstdint>

#include "platform/Kit.h"

long loopFramesLeft = 0;
std::mt19937 loopRandom;

// The names GNU ld's --wrap gives the wrapped functions and the real ones
// (PumpMessages() and RandomUpTo(int) as the C++ compiler names them).
// The scene loop asks before every frame whether to go on.
extern "C" int __real__Z12PumpMessagesv();  // NOLINT(bugprone-reserved-identifier)
extern "C" int __wrap__Z12PumpMessagesv()   // NOLINT(bugprone-reserved-identifier)
{
    if (loopFramesLeft <= 0)
        return -1;
    loopFramesLeft--;
    return __real__Z12PumpMessagesv();
}

// 0..n, from the seeded generator, the same on every standard library.
extern "C" int __wrap__Z10RandomUpToi(int n)  // NOLINT(bugprone-reserved-identifier)
{
    if (n <= 0)
        return 0;
    const uint32_t range = static_cast<uint32_t>(n) + 1;
    const uint32_t uneven = (0u - range) % range;
    uint32_t v;
    do
        v = static_cast<uint32_t>(loopRandom());
    while (v < uneven);
    return static_cast<int>(v % range);
}

SDL_Scancode LoopScancode(int code)
{
    switch (code) {
    case Key::Esc:
        return SDL_SCANCODE_ESCAPE;
    case Key::Enter:
        return SDL_SCANCODE_RETURN;
    case Key::Z:
        return SDL_SCANCODE_Z;
    case Key::X:
        return SDL_SCANCODE_X;
    case Key::C:
        return SDL_SCANCODE_C;
    case Key::Space:
        return SDL_SCANCODE_SPACE;
    case Key::Up:
        return SDL_SCANCODE_UP;
    case Key::Down:
        return SDL_SCANCODE_DOWN;
    case Key::Left:
        return SDL_SCANCODE_LEFT;
    case Key::Right:
        return SDL_SCANCODE_RIGHT;
    case Key::End:
        return SDL_SCANCODE_END;
    case Key::M:
        return SDL_SCANCODE_M;
    default:
        return SDL_SCANCODE_UNKNOWN;
    }
}
