// What the page's touch controls (web/touch.js) call: fingers on the stick
// and buttons become the game's keys, the pause button the kit's pause, and
// the page asks what to show (play or the title, a pause, the weapon the
// game took).
#include <emscripten.h>

#include <string>

#include "platform/Kit.h"

#include "platform/sdl/core/SdlKitState.h"
#include "platform/sdl/input/SdlInputState.h"
#include "platform/sdl/sound/SdlSound.h"

namespace {

// Bits of lanewarden_touch_state above the keys' own.
constexpr int InPlay = 1 << 16;
constexpr int Paused = 1 << 17;
constexpr int PlayBegan = 1 << 18;
constexpr int Running = 1 << 19;
constexpr int Muted = 1 << 20;
constexpr int Panel = 1 << 21;  // the pause panel shows

struct Flag {
    const char* name;
    int bit;
};
constexpr Flag Flags[] = {
    {"InPlay", InPlay},   {"Paused", Paused}, {"PlayBegan", PlayBegan},
    {"Running", Running}, {"Muted", Muted},   {"Panel", Panel},
};

// clang-format off
EM_JS(void, PublishTouchNames, (const char* json), {
    Module["lanewardenTouch"] = JSON.parse(UTF8ToString(json));
});
// clang-format on

}  // namespace

// The page's controls learn the game's key codes (by their names in
// KeyNames) and these bits from the kit, so neither is written twice.
void SdlPublishTouchNames()
{
    std::string json = "{\"keys\":{";
    for (const KeyName& key : KeyNames)
        json += std::string(&key == KeyNames ? "" : ",") + "\"" + key.name + "\":" + std::to_string(key.code);
    json += "},\"flags\":{";
    for (const Flag& flag : Flags)
        json += std::string(&flag == Flags ? "" : ",") + "\"" + flag.name + "\":" + std::to_string(flag.bit);
    PublishTouchNames((json + "}}").c_str());
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void lanewarden_touch_key(int code, int down)
{
    SdlTouchKey(code, down != 0);
}

EMSCRIPTEN_KEEPALIVE void lanewarden_touch_pause()
{
    SdlTouchPause();
}

// The key's bit in lanewarden_touch_state, or -1.
EMSCRIPTEN_KEEPALIVE int lanewarden_key_bit(int code)
{
    return SdlKeyBit(code);
}

// The keys the game saw held and whether a game began, both since the last
// call; whether the game is in play, paused by the player (and whether the
// pause panel shows, for the player's pause or the page hidden), and running.
EMSCRIPTEN_KEEPALIVE int lanewarden_touch_state()
{
    int state = static_cast<int>(sdlInput.keysSeen);
    if (sdlInput.playBegan)
        state |= PlayBegan;
    sdlInput.keysSeen = 0;
    sdlInput.playBegan = false;
    if (SdlPlayerPause().allowed)
        state |= InPlay;
    if (SdlPlayerPause().on)
        state |= Paused;
    if (SdlPaused() && SdlPlayerPause().allowed)
        state |= Panel;
    if (SdlSoundMuted())
        state |= Muted;
    if (sdlKit.started && !sdlKit.ended)
        state |= Running;
    return state;
}

}  // extern "C"
