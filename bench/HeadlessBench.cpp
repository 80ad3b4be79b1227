// lanewarden-bench-headless: whole games through the real start-up and
// scene loop on the headless kit, nothing recorded, as fast as they run.
// The tests' pilot plays in its sweeping style: half a second of title,
// then it sweeps the ship up and down, fires all the time and cycles the
// weapons until play ends; it watches the result screen slide in and goes
// back to the title with Esc.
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
#include "support/Pilot.h"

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
    pilot.style = PilotStyle::Sweep;
    pilot.titleFrames = 30;
    pilot.resultFrames = 90;  // the slide takes 64
    kit.onFlip = [&pilot, &kit](long) { pilot.holdKeys(kit.keys); };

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
