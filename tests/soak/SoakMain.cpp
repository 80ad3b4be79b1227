// The soak: many whole games through the real scene loop and the headless
// kit, with random keys held for random stretches, checking after every
// frame that the design's rules hold and that nothing was allocated.
//
//   lanewarden_soak [--frames N] [--seed S] [--img DIR]
//
// Exit status 0 when every frame passed, 1 at the first broken rule (named
// on standard error), 2 for bad arguments. Built with the sanitizers, any
// report of theirs aborts it.
//
// This file drives the frames and reports; the player at the keys is
// RandomPilot, the rules are Invariants, and Allocations counts the heap.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Allocations.h"
#include "Invariants.h"
#include "RandomPilot.h"
#include "platform/headless/HeadlessKit.h"

namespace {

struct Options {
    long frames = 200000;
    uint64_t seed = 1;
    std::string imgDir = "img";
};

bool ParseOptions(int argc, char** argv, Options* o)
{
    for (int at = 1; at < argc; at++) {
        const std::string option = argv[at];
        if (at + 1 >= argc)
            return false;
        const char* value = argv[++at];
        char* end = nullptr;
        if (option == "--frames") {
            o->frames = std::strtol(value, &end, 10);
            if (*end != '\0' || o->frames < 1)
                return false;
        } else if (option == "--seed") {
            o->seed = std::strtoull(value, &end, 10);
            if (*end != '\0')
                return false;
        } else if (option == "--img") {
            o->imgDir = value;
        } else {
            return false;
        }
    }
    return true;
}

void RunOneFrame()
{
    headlessKit.stopAfterFrames = headlessKit.frames + 1;
    SceneLoopGlobals();
}

int CountActive(const PlayerShot (&shots)[PlayerShotSlots])
{
    int n = 0;
    for (const PlayerShot& s : shots)
        n += s.active == 1;
    return n;
}

int CountActive(const BossShot (&shots)[BossShotSlots])
{
    int n = 0;
    for (const BossShot& s : shots)
        n += s.active == 1;
    return n;
}

GameRecords before;  // the state the previous frame left (static: no heap)

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: lanewarden_soak [--frames N] [--seed S] [--img DIR]\n");
        return 2;
    }

    HeadlessKit& kit = headlessKit;
    kit.reset();
    kit.recordDraws = false;
    kit.recordRandomCalls = false;
    scene = SceneInit;
    StartUpGlobals();
    // The real pictures' sizes, read once, before frames are counted.
    const std::vector<std::string> unreadable = kit.readSizes(options.imgDir);
    if (!unreadable.empty()) {
        std::fprintf(stderr, "soak: cannot read %s\n", unreadable.front().c_str());
        return 2;
    }

    RandomPilot pilot;
    pilot.dice.state = options.seed;
    CountMallocToo();
    const auto started = std::chrono::steady_clock::now();
    // Start-up is over: from here on nothing may be allocated.
    const long allocationsAtStart = HeapAllocations();

    FrameFacts facts{};
    long playFramesThisGame = 0;
    for (long frame = 1; frame <= options.frames; frame++) {
        const int sceneBefore = scene;
        const bool newGame = sceneBefore == SceneInit;
        if (newGame) {
            pilot.newGame();
            pilot.stats.games++;
            playFramesThisGame = 0;
        }
        const bool endedBefore = sceneBefore == ScenePlay && PlayHasEnded(player, boss, endurance);
        const bool bossPhaseBefore = enemyManager.kills >= BossPhaseKills;
        const bool bossHeldBefore = BossHoldsItsColumn(boss);
        pilot.chooseKeys();

        RunOneFrame();

        if (sceneBefore == ScenePlay)
            playFramesThisGame++;
        facts.frame = frame;
        facts.game = pilot.stats.games;
        facts.sceneBefore = sceneBefore;
        facts.playEndedBefore = endedBefore;
        facts.spaceHeld = IsKeyDown(Key::Space) != 0;
        facts.playFrames = playFramesThisGame;

        if (HeapAllocations() != allocationsAtStart)
            SoakFail(facts, "no allocation after start-up", "%ld heap allocations in this frame",
                     HeapAllocations() - allocationsAtStart);
        if (kit.frames != frame || kit.ended)
            SoakFail(facts, "one shown frame per iteration", "the kit shows %ld frames%s", kit.frames,
                     kit.ended ? " and has ended" : "");
        CheckState(facts);
        if (!newGame)
            CheckStep(before, facts);
        SaveGameRecords(&before);

        Stats& s = pilot.stats;
        if (sceneBefore == ScenePlay)
            (endedBefore ? s.resultFrames : s.playFrames)++;
        else
            s.titleFrames++;
        s.bossPhases += !bossPhaseBefore && enemyManager.kills >= BossPhaseKills;
        s.bossArrivals += !bossHeldBefore && BossHoldsItsColumn(boss);
        for (const PlayerShot& shot : playerShots)
            s.penetratePastEdge += shot.active == 1 && shot.x > PlayerShotFieldEnd;
        const int ps = CountActive(playerShots), bs = CountActive(bossShots);
        s.mostPlayerShots = ps > s.mostPlayerShots ? ps : s.mostPlayerShots;
        s.mostBossShots = bs > s.mostBossShots ? bs : s.mostBossShots;
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Stats& s = pilot.stats;
    std::printf(
        "soak: %ld frames in %.1f s (%.1f us a frame), seed %llu, every rule held, "
        "no allocation\n",
        options.frames, seconds, seconds * 1e6 / static_cast<double>(options.frames),
        static_cast<unsigned long long>(options.seed));
    std::printf(
        "  %ld games: %ld lost by lives, %ld by endurance, %ld won against the boss, "
        "%ld left with Esc during play\n",
        s.games, s.lostByLives, s.lostByEndurance, s.wonAgainstBoss, s.quitWithEsc);
    std::printf(
        "  frames: %ld title, %ld play, %ld result; boss phase reached %ld times, "
        "boss arrived %ld times\n",
        s.titleFrames, s.playFrames, s.resultFrames, s.bossPhases, s.bossArrivals);
    std::printf(
        "  most shots in flight: %d player, %d boss; penetrating shots past the edge "
        "in %ld frames\n",
        s.mostPlayerShots, s.mostBossShots, s.penetratePastEdge);
    std::printf("  games ended below 0: boss hp %ld, lives %ld, endurance %ld\n", s.bossBelowZero,
                s.lifeBelowZero, s.enduranceBelowZero);
    return 0;
}
