// Which of SDL's audio drivers the kit lets it try, and quiet while it
// tries them: on Linux, ALSA and PulseAudio need care (elsewhere
// SdlAudioDrivers_stub.cpp).
#include <SDL.h>

#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/sound/SdlSound.h"

namespace {

// On a Linux machine without a sound card ALSA writes a page of its own
// complaints while SDL tries it; the kit's one line says the same. Its
// messages are hushed while the device opens, through the library SDL is
// about to load anyway (not linked: a machine without ALSA is fine).
void HushAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Whether a PulseAudio server (or PipeWire standing in for one) is there to
// talk to. Without one, its client library would still make itself a
// folder in the player's home just to find that out.
bool PulseServerThere()
{
    if (SDL_getenv("PULSE_SERVER"))
        return true;
    std::vector<std::string> sockets{"/run/user/" + std::to_string(getuid()) + "/pulse/native",
                                     "/var/run/pulse/native"};
    if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR"))
        sockets.insert(sockets.begin(), std::string(runtime) + "/pulse/native");
    for (const std::string& socket : sockets) {
        std::error_code error;
        if (std::filesystem::exists(socket, error))
            return true;
    }
    return false;
}

}  // namespace

void SdlHushAudioDriver(bool hush)
{
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(hush ? HushAlsaMessage : nullptr);
}

// SDL tries its audio drivers in turn; one the player named is left alone,
// and PulseAudio is passed over when no server of it runs. Asked again (a
// lost device opened again), the kit's own choice is made anew, as the
// server may have come back or gone.
void SdlChooseAudioDrivers()
{
    static bool ours = false;  // the hint is the kit's, not the player's
    if (ours)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
    ours = false;
    if (SDL_GetHint(SDL_HINT_AUDIODRIVER) || PulseServerThere())
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); i++) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name == "pulseaudio" || name == "dummy" || name == "disk")
            continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    if (!drivers.empty())
        ours = SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str()) == SDL_TRUE;
}
