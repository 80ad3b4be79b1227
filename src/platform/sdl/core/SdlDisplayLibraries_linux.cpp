#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/core/SdlKitState.h"

// SDL built to open the display's libraries when it starts (the portable
// folder's) finds its X11 or Wayland driver merely "not available" where
// one of them is missing, as if no display answered. These are the ones
// each driver cannot do without, by the names SDL opens them.
std::string SdlMissingDisplayLibrary()
{
    const struct {
        const char* variable;
        const char* display;
        std::vector<const char*> libraries;
    } displays[] = {
        {"DISPLAY", "X11", {"libX11.so.6", "libXext.so.6"}},
        {"WAYLAND_DISPLAY",
         "Wayland",
         {"libwayland-client.so.0", "libwayland-egl.so.1", "libwayland-cursor.so.0", "libxkbcommon.so.0"}},
    };
    for (const auto& display : displays) {
        const char* named = SDL_getenv(display.variable);
        if (!named || !*named)
            continue;
        for (const char* library : display.libraries) {
            void* loaded = SDL_LoadObject(library);
            if (!loaded)
                return std::string(display.display) + " windows need " + library + ", which is not installed";
            SDL_UnloadObject(loaded);
        }
    }
    return "";
}
