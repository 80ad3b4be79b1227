// The soak: many whole games through the real scene loop and the headless
// kit, with random keys held for random stretches, checking after every
// frame that the design's rules hold and that nothing was allocated.
//
//   lanewarden_soak [--frames N] [--seed S] [--img DIR]
//
// Exit status 0 when every frame passed, 1 at the first broken rule (named
// on standard error), 2 for bad arguments. Built with the sanitizers, any
// report of theirs aborts it.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "Invariants.h"
#include "platform/headless/HeadlessKit.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC installs no header for it): calls the
// hooks on every allocation and release its allocator makes.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, size_t), void (*freeHook)(const volatile void*));
#endif

// --- counting heap allocations ---
//
// Every operator new of this program comes here. malloc and its kin are
// counted too: under AddressSanitizer through its allocation hook, else
// through the linker's --wrap of the calls in the game's code.

namespace {
long allocations = 0;

void* CountedAlloc(size_t size)
{
    allocations++;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* CountedAlignedAlloc(size_t size, std::align_val_t align)
{
    allocations++;
    const size_t a = static_cast<size_t>(align);
    size = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, size ? size : a))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return CountedAlloc(size); }
void* operator new[](size_t size) { return CountedAlloc(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    allocations++;
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    allocations++;
    return std::malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t align) { return CountedAlignedAlloc(size, align); }
void* operator new[](size_t size, std::align_val_t align)
{
    return CountedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

#if defined(__SANITIZE_ADDRESS__)
namespace {
void CountMalloc(const volatile void*, size_t)
{
    allocations++;
}
void IgnoreFree(const volatile void*) {}
}  // namespace
#elif defined(LANEWARDEN_SOAK_WRAP_MALLOC)
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* p, size_t size);
void* __wrap_malloc(size_t size)
{
    allocations++;
    return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size)
{
    allocations++;
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* p, size_t size)
{
    allocations++;
    return __real_realloc(p, size);
}
}
#endif

namespace {

// --- the player at the keys ---

// splitmix64: small, fast, and the same sequence everywhere.
struct Dice {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

enum class Style {
    Random,  // a random set of keys for the whole stretch
    Hunt,    // fire while lining up with the nearest enemy or the boss
    Idle,    // nothing held
};

struct Stats {
    long games = 0;
    long playFrames = 0, titleFrames = 0, resultFrames = 0;
    long lostByLives = 0, lostByEndurance = 0, wonAgainstBoss = 0, quitWithEsc = 0;
    long bossPhases = 0, bossArrivals = 0;
    int mostPlayerShots = 0, mostBossShots = 0;
    // Edge cases reached: counts pushed below 0 in one frame, penetrating
    // shots flying on past the right edge.
    long bossBelowZero = 0, lifeBelowZero = 0, enduranceBelowZero = 0, penetratePastEdge = 0;
};

struct Driver {
    Dice dice;
    Stats stats;
    int titleWait = 0;     // title frames before Enter
    int resultWait = 0;    // frames of the result screen before Esc
    int stretch = 0;       // frames left in the current stretch
    Style style = Style::Idle;
    bool held[256] = {};   // the Random style's keys
    int modeKey = Key::Z;  // the Hunt style's weapon
    float homeX = 200.0f;  // the Hunt style's x
    float aimOffset = 0.0f;
    bool carryEnter = false;  // Enter held through the return to the title
    bool endSeen = false;     // this game's end has been counted

    void newGame()
    {
        const int roll = dice.below(100);
        titleWait = roll < 90 ? dice.below(20) : roll < 99 ? dice.below(200) : 600 + dice.below(800);
        if (carryEnter)
            titleWait = 0;
        carryEnter = false;
        resultWait = dice.chance(90) ? dice.below(100) : 100 + dice.below(200);
        stretch = 0;
        endSeen = false;
    }

    void hold(int key) { headlessKit.hold(key); }

    // Keys the title ignores (Esc, arrows, fire, modes), held at random.
    void titleNoise()
    {
        static const int keys[] = {Key::Esc, Key::Up, Key::Down, Key::Left, Key::Right,
                                   Key::Space, Key::Z, Key::X, Key::C};
        for (int key : keys)
            if (dice.chance(5))
                hold(key);
    }

    void pickStretch()
    {
        const int roll = dice.below(100);
        style = roll < 50 ? Style::Hunt : roll < 90 ? Style::Random : Style::Idle;
        stretch = 1 + (dice.chance(90) ? dice.below(90) : dice.below(600));
        std::memset(held, 0, sizeof held);
        static const int playKeys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Z,
                                       Key::X,  Key::C,    Key::Space, Key::End, Key::Enter};
        for (int key : playKeys)
            held[key] = dice.chance(30);
        static const int modes[] = {Key::Z, Key::X, Key::C};
        modeKey = modes[dice.below(3)];
        homeX = static_cast<float>(50 + dice.below(700));
        aimOffset = static_cast<float>(dice.below(2) ? 100 : -100);
    }

    // The y the ship's shots should fly at: the nearest living enemy on
    // screen, else the settled boss (off its shots' line), else the middle.
    float aimY() const
    {
        float bestX = 1e9f, bestY = 540.0f;
        auto consider = [&](const auto& squad) {
            for (int i = 0; i < std::remove_reference_t<decltype(squad)>::Count; i++)
                if (squad.hp[i] > 0 && squad.x[i] < 1900.0f && squad.x[i] > player.x + 60.0f &&
                    squad.x[i] < bestX) {
                    bestX = squad.x[i];
                    bestY = squad.y[i];
                }
        };
        consider(enemy1);
        consider(enemy2);
        consider(enemy3);
        consider(enemy4);
        if (bestX < 1e9f)
            return bestY;
        if (boss.x == 1200.0f)
            return boss.hit.cy + aimOffset;
        // Off the line where the boss's waiting shots will start flying.
        return 540.0f + 2.0f * aimOffset;
    }

    // Up (-1) or down (+1) out of the way of a boss shot coming at the
    // ship, or 0 if none is close to its line.
    int dodge() const
    {
        if (boss.x != 1200.0f)
            return 0;
        const float shipY = player.y + 32.0f;
        for (const BossShot& shot : bossShots) {
            if (shot.active != 1 || shot.x < player.x || shot.x > player.x + 700.0f)
                continue;
            const float gap = shot.y - shipY;
            if (gap > -60.0f && gap < 60.0f) {
                if (player.y <= 160.0f)
                    return 1;
                if (player.y >= 856.0f)
                    return -1;
                return gap > 0.0f ? -1 : 1;
            }
        }
        return 0;
    }

    void playKeys()
    {
        if (stretch <= 0) {
            pickStretch();
            // Now and then the player gives up and goes back to the title.
            if (dice.below(1000) < 3) {
                hold(Key::Esc);
                stats.quitWithEsc++;
                return;
            }
        }
        stretch--;
        switch (style) {
        case Style::Random:
            for (int key = 0; key < 256; key++)
                if (held[key])
                    hold(key);
            break;
        case Style::Hunt: {
            hold(Key::Space);
            hold(modeKey);
            const float shotY = player.y + 32.0f;
            const float target = aimY();
            const int away = dodge();
            if (away > 0 || (away == 0 && target > shotY + 4.0f))
                hold(Key::Down);
            else if (away < 0 || (away == 0 && target < shotY - 4.0f))
                hold(Key::Up);
            if (player.x < homeX - 4.0f)
                hold(Key::Right);
            else if (player.x > homeX + 4.0f)
                hold(Key::Left);
            break;
        }
        case Style::Idle:
            break;
        }
    }

    // Sets the keys for the next frame, from the state the last one left.
    void chooseKeys()
    {
        headlessKit.releaseAll();
        if (scene == SceneInit || scene == SceneTitle) {
            titleNoise();
            if (titleWait-- <= 0)
                hold(Key::Enter);
            return;
        }
        const bool over = player.life <= 0 || endurance.endurance <= 0 || boss.hp <= 0;
        if (!over) {
            playKeys();
            return;
        }
        if (!endSeen) {
            endSeen = true;
            stats.bossBelowZero += boss.hp < 0;
            stats.lifeBelowZero += player.life < 0;
            stats.enduranceBelowZero += endurance.endurance < 0;
            if (boss.hp <= 0)
                stats.wonAgainstBoss++;
            else if (player.life <= 0)
                stats.lostByLives++;
            else
                stats.lostByEndurance++;
        }
        if (resultWait-- > 0) {
            if (dice.chance(10))
                hold(Key::Space);
            return;
        }
        hold(Key::Esc);
        // Sometimes Enter is already down as the title comes back.
        if (dice.chance(20)) {
            hold(Key::Enter);
            carryEnter = true;
        }
    }
};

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

    Driver driver;
    driver.dice.state = options.seed;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
#endif
    const auto started = std::chrono::steady_clock::now();
    // Start-up is over: from here on nothing may be allocated.
    const long allocationsAtStart = allocations;

    FrameFacts facts{};
    long playFramesThisGame = 0;
    for (long frame = 1; frame <= options.frames; frame++) {
        const int sceneBefore = scene;
        const bool newGame = sceneBefore == SceneInit;
        if (newGame) {
            driver.newGame();
            driver.stats.games++;
            playFramesThisGame = 0;
        }
        const bool endedBefore = sceneBefore == ScenePlay &&
                                 PlayHasEnded(player, boss, endurance);
        const bool bossPhaseBefore = enemyManager.kills >= 25;
        const bool bossHeldBefore = boss.x == 1200.0f;
        driver.chooseKeys();

        RunOneFrame();

        if (sceneBefore == ScenePlay)
            playFramesThisGame++;
        facts.frame = frame;
        facts.game = driver.stats.games;
        facts.sceneBefore = sceneBefore;
        facts.playEndedBefore = endedBefore;
        facts.spaceHeld = IsKeyDown(Key::Space) != 0;
        facts.playFrames = playFramesThisGame;

        if (allocations != allocationsAtStart)
            SoakFail(facts, "no allocation after start-up", "%ld heap allocations in this frame",
                     allocations - allocationsAtStart);
        if (kit.frames != frame || kit.ended)
            SoakFail(facts, "one shown frame per iteration", "the kit shows %ld frames%s",
                     kit.frames, kit.ended ? " and has ended" : "");
        CheckState(facts);
        if (!newGame)
            CheckStep(before, facts);
        SaveGameRecords(&before);

        Stats& s = driver.stats;
        if (sceneBefore == ScenePlay)
            (endedBefore ? s.resultFrames : s.playFrames)++;
        else
            s.titleFrames++;
        s.bossPhases += !bossPhaseBefore && enemyManager.kills >= 25;
        s.bossArrivals += !bossHeldBefore && boss.x == 1200.0f;
        for (const PlayerShot& shot : playerShots)
            s.penetratePastEdge += shot.active == 1 && shot.x > 1920.0f;
        const int ps = CountActive(playerShots), bs = CountActive(bossShots);
        s.mostPlayerShots = ps > s.mostPlayerShots ? ps : s.mostPlayerShots;
        s.mostBossShots = bs > s.mostBossShots ? bs : s.mostBossShots;
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Stats& s = driver.stats;
    std::printf("soak: %ld frames in %.1f s (%.1f us a frame), seed %llu, every rule held, "
                "no allocation\n",
                options.frames, seconds, seconds * 1e6 / static_cast<double>(options.frames),
                static_cast<unsigned long long>(options.seed));
    std::printf("  %ld games: %ld lost by lives, %ld by endurance, %ld won against the boss, "
                "%ld left with Esc during play\n",
                s.games, s.lostByLives, s.lostByEndurance, s.wonAgainstBoss, s.quitWithEsc);
    std::printf("  frames: %ld title, %ld play, %ld result; boss phase reached %ld times, "
                "boss arrived %ld times\n",
                s.titleFrames, s.playFrames, s.resultFrames, s.bossPhases, s.bossArrivals);
    std::printf("  most shots in flight: %d player, %d boss; penetrating shots past the edge "
                "in %ld frames\n",
                s.mostPlayerShots, s.mostBossShots, s.penetratePastEdge);
    std::printf("  games ended below 0: boss hp %ld, lives %ld, endurance %ld\n",
                s.bossBelowZero, s.lifeBelowZero, s.enduranceBelowZero);
    return 0;
}
