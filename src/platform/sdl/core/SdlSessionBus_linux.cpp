#include <SDL.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/sdl/core/SdlKitState.h"

// SDL asks the desktop's message bus (D-Bus) for an input method and to
// hold off the screen saver. Where no session bus is running, libdbus
// would start one through dbus-launch, at every start, and leave it
// running; the game is told where the bus would be instead, and finds none.
void SdlNoBusLaunch()
{
    const char* address = SDL_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return;
    // Without a runtime folder only dbus-launch could find a bus.
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const std::string bus = std::string(runtime && *runtime ? runtime : "/nonexistent") + "/bus";
    std::error_code error;
    if (std::filesystem::exists(bus, error))
        return;  // libdbus finds it there itself
    SDL_setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
}
