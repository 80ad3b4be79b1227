#include <thread>

#include "platform/sdl/core/SdlKitState.h"

// One core is left to the game's frames; the title's pictures are decoded
// by the main thread beside the worker. The core count is asked once (on
// Linux it is read from a file in /sys), at start-up.
int SdlDecodeThreads()
{
    static const int threads = [] {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        return cores > 2 ? cores - 1 : 1;
    }();
    return threads;
}
