// lanewarden-screenshots: the pictures software centres show, taken from
// the real game: its start-up, scene loop and SDL kit in a window on the
// display named by DISPLAY (scripts/assets/screenshots.sh starts an Xvfb),
// a game played by the shared winning pilot, with a fixed seed so every
// run takes the same pictures. The loop runs a frame at a time: the linker
// hands the scene loop's PumpMessages and the game's random numbers to
// this file (GNU ld's --wrap).
//
//   lanewarden-screenshots OUT_DIR
//
// writes OUT_DIR/{title,play,boss,result}.ppm at 1920 x 1080, the game's
// own picture without any window frame; the script turns them into PNG.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/Kit.h"
#include "platform/sdl/SdlKit.h"
#include "support/LoopWraps.h"
#include "support/Pilot.h"

namespace {

PilotKeys held = {};

// One pass of the scene loop with `keys` held, sent to the kit as key
// presses and releases.
void RunFrame(const PilotKeys& keys)
{
    for (int code = 0; code < 256; code++) {
        if (keys[code] == held[code] || LoopScancode(code) == SDL_SCANCODE_UNKNOWN)
            continue;
        SDL_Event event{};
        event.type = keys[code] ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = keys[code] ? SDL_PRESSED : SDL_RELEASED;
        event.key.windowID = SDL_GetWindowID(SdlKitWindow());
        event.key.keysym.scancode = LoopScancode(code);
        event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
        SDL_PushEvent(&event);
        held[code] = keys[code];
    }
    loopFramesLeft = 1;
    SceneLoopGlobals();
}

bool Save(const std::string& path)
{
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    if (!SdlKitReadBackBuffer(&pixels, &width, &height))
        return false;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    bool ok = true;
    for (int y = 0; y < height && ok; y++) {
        for (int x = 0; x < width; x++) {
            const uint32_t p =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
        }
        ok = std::fwrite(row.data(), 1, row.size(), out) == row.size();
    }
    return std::fclose(out) == 0 && ok;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "lanewarden-screenshots: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return Fail("usage: lanewarden-screenshots OUT_DIR");
    const std::string out = argv[1];
    // No sound card needed, and none heard.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetWindowed(true);
    loopRandom.seed(20260104u);
    scene = SceneInit;
    if (!StartUpGlobals())
        return Fail(std::string("the game did not start: ") + SDL_GetError());

    Pilot pilot = Winner();
    // Long enough on the title for its text to have faded in.
    pilot.titleFrames = 240;
    bool tookTitle = false, tookPlay = false, tookBoss = false;
    long titleFrames = 0, bossFrames = 0, resultFrames = 0;
    for (long frame = 0; frame < 40000; frame++) {
        PilotKeys keys = {};
        const bool ended = scene == ScenePlay && PlayHasEnded(player, boss, endurance);
        if (!ended)
            pilot.holdKeys(keys);
        RunFrame(keys);
        if (scene == SceneTitle && !tookTitle && ++titleFrames == pilot.titleFrames - 20) {
            if (!Save(out + "/title.ppm"))
                return Fail("writing title.ppm failed");
            tookTitle = true;
        }
        // Play once three squads fly and the ship has made its kills.
        if (scene == ScenePlay && !tookPlay && enemyManager.warningCount == 0 && enemy3.hp[0] > 0 &&
            enemy3.x[0] < 1500.0f) {
            if (!Save(out + "/play.ppm"))
                return Fail("writing play.ppm failed");
            tookPlay = true;
        }
        // The boss at its column, firing, a while after it arrived, in its
        // own colours (not the flash of a hit).
        if (scene == ScenePlay && !ended && BossHoldsItsColumn(boss) && !tookBoss && ++bossFrames >= 150 &&
            !boss.damaged) {
            if (!Save(out + "/boss.ppm"))
                return Fail("writing boss.ppm failed");
            tookBoss = true;
        }
        // The result once its panel is in.
        if (ended && ++resultFrames == 120) {
            if (!Save(out + "/result.ppm"))
                return Fail("writing result.ppm failed");
            EndKit();
            if (!tookTitle || !tookPlay || !tookBoss)
                return Fail("the game ended before every scene was taken");
            return 0;
        }
    }
    EndKit();
    return Fail("play never ended");
}
