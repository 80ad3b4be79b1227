// lanewarden-bench-headless: whole games through the real start-up and
// scene loop on the headless kit, nothing recorded, as fast as they run.
// A simple pilot plays: half a second of title, then it sweeps the ship up
// and down, fires all the time and cycles the weapons until play ends; it
// watches the result screen slide in and goes back to the title with Esc.
//
//   lanewarden-bench-headless [SECONDS] [IMG_DIR]
//
// Prints one line: frames=N seconds=S games=G
// (lanewarden-bench runs it and puts the figure in its table.)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "platform/headless/HeadlessKit.h"

namespace {

constexpr int TitleFrames = 30;
constexpr int ResultFrames = 90;  // the slide takes 64
constexpr int SweepFrames = 100;  // up, then down, this long each
constexpr int WeaponFrames = 400;

struct Pilot {
    long sceneFrames = 0;  // frames shown in the current scene
    int lastScene = SceneInit;
    long endedFrames = 0;  // frames shown since play ended
    long games = 0;        // games played to their end

    // Sets the keys for the next frame from what the last one left.
    void operator()(long)
    {
        HeadlessKit& kit = headlessKit;
        kit.releaseAll();
        if (scene != lastScene) {
            lastScene = scene;
            sceneFrames = 0;
            endedFrames = 0;
        }
        sceneFrames++;
        if (scene == SceneTitle) {
            if (sceneFrames >= TitleFrames)
                kit.hold(Key::Enter);
            return;
        }
        if (scene != ScenePlay)
            return;
        if (PlayHasEnded(player, boss, endurance)) {
            if (++endedFrames == ResultFrames) {
                kit.hold(Key::Esc);
                games++;
            }
            return;
        }
        kit.hold(Key::Space);
        kit.hold((sceneFrames / SweepFrames) % 2 == 0 ? Key::Up : Key::Down);
        if ((sceneFrames / 7) % 5 == 0)
            kit.hold(Key::Right);
        else if ((sceneFrames / 11) % 4 == 0)
            kit.hold(Key::Left);
        static const int weapons[3] = {Key::Z, Key::X, Key::C};
        kit.hold(weapons[(sceneFrames / WeaponFrames) % 3]);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const std::string imgDir = argc > 2 ? argv[2] : "img";

    HeadlessKit& kit = headlessKit;
    kit.reset();
    kit.recordDraws = false;
    scene = SceneInit;
    StartUpGlobals();
    // The real pictures' sizes, read once: the game's geometry follows them.
    const int missing = static_cast<int>(kit.readSizes(imgDir).size());
    if (missing > 0) {
        std::fprintf(stderr, "lanewarden-bench-headless: %d pictures not found in %s\n", missing,
                     imgDir.c_str());
        return 1;
    }

    Pilot pilot;
    kit.onFlip = [&pilot](long frame) { pilot(frame); };

    // Batches of frames until the time is up, with at least one whole game.
    using Clock = std::chrono::steady_clock;
    constexpr long Batch = 50000;
    const auto start = Clock::now();
    double elapsed = 0.0;
    do {
        kit.stopAfterFrames = kit.frames + Batch;
        SceneLoopGlobals();
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (!kit.ended && (elapsed < seconds || pilot.games == 0) && elapsed < 10 * seconds + 60);

    std::printf("frames=%ld seconds=%.6f games=%ld\n", kit.frames, elapsed, pilot.games);
    return pilot.games > 0 ? 0 : 1;
}
