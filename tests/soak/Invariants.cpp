/*
 * Judges the game's global records against fixed rules and ends the program at the first broken
 * one. CheckState looks at the records as they stand: ship, squads, boss, shots, counts and
 * screens. CheckStep compares them with a copy from before the frame and picks its rules by the
 * scene and play state the frame began in. Both report through CHECK and SoakFail, which does not
 * return, so a check may build on those ahead of it.
 */
#include "Invariants.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// The rules are written with the design's numbers, not the game's own
// constants, so a wrong constant in the game shows up here.

#define CHECK(facts, cond, ...)                  \
    do {                                         \
        if (!(cond))                             \
            SoakFail(facts, #cond, __VA_ARGS__); \
    } while (0)

// The rule is the condition's own source text, put in by CHECK, so a report reads like: soak:
// frame 812, game 3: life 4 [-24 <= p.life && p.life <= 3]. The arguments after the format must
// match it as for printf.
void SoakFail(const FrameFacts& facts, const char* rule, const char* format, ...)
{
    std::fprintf(stderr, "soak: frame %ld, game %ld: ", facts.frame, facts.game);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, " [%s]\n", rule);
    std::exit(1);
}

namespace {

bool Whole(float v)
{
    return std::floor(v) == v;
}

// Divides as float so an odd size keeps its half: 65 gives 32.5, where integer division would give
// 32 and upset the exact comparisons.
float Half(int size)
{
    return static_cast<float>(size) / 2.0f;
}

// Any one of the three ends play. CheckCounts uses this to allow result to leave x -1920.
bool PlayOver()
{
    return player.life <= 0 || endurance.endurance <= 0 || boss.hp <= 0;
}

// --- the ship ---

void CheckPlayer(const FrameFacts& f)
{
    const Player& p = player;
    // The circle is compared exactly, so it has to be set again after the ship's last move in a
    // frame. Equality works for these floats because whole numbers of this size are held without
    // rounding.
    CHECK(f, p.hit.cx == p.x + 70.0f && p.hit.cy == p.y + 32.0f && p.hit.r == 30.0f,
          "ship at (%g, %g) with its hit circle at (%g, %g) r %g", p.x, p.y, p.hit.cx, p.hit.cy, p.hit.r);
    CHECK(f, 50.0f <= p.x && p.x <= 1000.0f && 150.0f <= p.y && p.y <= 866.0f,
          "ship outside its area at (%g, %g)", p.x, p.y);
    CHECK(f, Whole(p.x) && Whole(p.y), "ship off the pixel grid at (%g, %g)", p.x, p.y);
    CHECK(f, p.image == p.modeImage1 || p.image == p.modeImage2 || p.image == p.modeImage3,
          "ship picture %d is none of its mode pictures", p.image);
    CHECK(f, p.vx == 0 || p.vx == 8 || p.vx == -8, "ship step vx %d", p.vx);
    CHECK(f, p.vy == 0 || p.vy == 8 || p.vy == -8, "ship step vy %d", p.vy);
    CHECK(f, p.speed == 1000, "ship speed %d", p.speed);
    // Counted down in the frame it is set, the longest wait shows as 29.
    CHECK(f, 0 <= p.fireWait && p.fireWait <= 29, "fireWait %d", p.fireWait);
    // Boss shots stop at 0; one contact step can take one life per instance.
    CHECK(f, -24 <= p.life && p.life <= 3, "life %d", p.life);
}

// --- the squads ---

template <class Squad>
struct SquadRules;

// release[i] is the total of kills at which instance i may leave its start: here instance 6 goes
// at once and instance 3 waits for 20. The members overshoot and startY, which some squads lack,
// switch on the matching checks in CheckSquad, so leaving one out drops that check without an
// error. The four squads' counts, 7, 8, 5 and 5, add up to the 25 kills that the boss waits for.
template <>
struct SquadRules<Enemy1> {
    static constexpr const char* name = "Enemy1";
    static constexpr int count = 7, hp = 5, speed = 7;
    static constexpr float startX[7] = {2020, 2020, 2020, 2020, 2020, 2020, 2020};
    static constexpr int release[7] = {2, 4, 4, 20, 15, 15, 0};
    static constexpr float overshoot = 7.0f;  // one vertical step past a bound
};
// startY makes CheckSquad hold each instance to its row and to an x no further right than its
// start.
template <>
struct SquadRules<Enemy2> {
    static constexpr const char* name = "Enemy2";
    static constexpr int count = 8, hp = 7, speed = 10;
    static constexpr float startX[8] = {2020, 2100, 2180, 2020, 2030, 2040, 2020, 2100};
    static constexpr float startY[8] = {400, 400, 400, 800, 720, 640, 540, 540};
    static constexpr int release[8] = {0, 0, 0, 6, 6, 6, 15, 15};
};
template <>
struct SquadRules<Enemy3> {
    static constexpr const char* name = "Enemy3";
    static constexpr int count = 5, hp = 15, speed = 3;
    static constexpr float startX[5] = {2020, 2020, 2020, 2020, 2020};
    static constexpr int release[5] = {2, 2, 10, 10, 20};
    static constexpr float overshoot = 3.0f;
};
template <>
struct SquadRules<Enemy4> {
    static constexpr const char* name = "Enemy4";
    static constexpr int count = 5, hp = 3, speed = 5;
    static constexpr float startX[5] = {2020, 2020, 2020, 2020, 2020};
    static constexpr int release[5] = {4, 10, 10, 20, 20};
};

// The requires tests depend on the template parameter, so a member that a squad lacks turns its
// block off instead of failing to compile.
template <class Squad>
void CheckSquad(const FrameFacts& f, const Squad& s)
{
    using R = SquadRules<Squad>;
    // The loop below runs to the rules' count and indexes the game's arrays, so the two counts
    // must agree.
    static_assert(Squad::Count == R::count);
    const char* name = R::name;
    const float h = Half(s.height);
    CHECK(f, s.speed == R::speed, "%s speed %d", name, s.speed);
    CHECK(f, s.width > 0 && s.height > 0, "%s picture %d x %d", name, s.width, s.height);

    int gone = 0;
    for (int i = 0; i < R::count; i++) {
        CHECK(f, s.hit[i].cx == s.x[i] && s.hit[i].cy == s.y[i],
              "%s[%d] at (%g, %g) with its hit circle at (%g, %g)", name, i, s.x[i], s.y[i], s.hit[i].cx,
              s.hit[i].cy);
        CHECK(f, s.hit[i].r == Half(s.width) - 3.0f, "%s[%d] hit radius %g for width %d", name, i, s.hit[i].r,
              s.width);
        // A hit needs hp above 0 and takes 1 or all of it: never below 0.
        CHECK(f, 0 <= s.hp[i] && s.hp[i] <= R::hp, "%s[%d] hp %d", name, i, s.hp[i]);
        CHECK(f, s.flash[i] == 0 || s.flash[i] == 1, "%s[%d] flash %d", name, i, s.flash[i]);
        CHECK(f, !s.damaged[i] || s.flash[i] == 0, "%s[%d] damaged with flash %d", name, i, s.flash[i]);
        if constexpr (requires { s.dir[0]; })
            CHECK(f, s.dir[i] == 0 || s.dir[i] == 1, "%s[%d] dir %d", name, i, s.dir[i]);
        // The base step runs last in every running frame.
        CHECK(f, s.hp[i] <= 0 || s.x[i] >= 50.0f, "%s[%d] alive past the base line at x %g", name, i, s.x[i]);
        // Waiting instances stay at their start; the total never falls, so
        // an instance below its threshold has never been released.
        if (enemyManager.kills < R::release[i])
            CHECK(f, s.x[i] == R::startX[i], "%s[%d] moved at x %g before its release (kills %d)", name, i,
                  s.x[i], enemyManager.kills);
        if constexpr (requires { R::startY[0]; }) {
            CHECK(f, s.y[i] == R::startY[i], "%s[%d] left its row: y %g", name, i, s.y[i]);
            CHECK(f, s.x[i] <= R::startX[i], "%s[%d] moved right to x %g", name, i, s.x[i]);
        }
        // After the first update every released instance keeps to the lane:
        // the turning squads overshoot by at most one step, the dodgers are
        // clamped but may sidestep out of the middle band by 25.
        if (f.playFrames >= 1 && enemyManager.kills >= R::release[i]) {
            // With a height of 100 and an overshoot of 7, y may run from 193 to 887: the lane from
            // 150 to 930, less half the picture at each end, plus the one step.
            if constexpr (requires { R::overshoot; }) {
                CHECK(f, 150.0f + h - R::overshoot <= s.y[i] && s.y[i] <= 930.0f - h + R::overshoot,
                      "%s[%d] out of the lane at y %g", name, i, s.y[i]);
            }
            if constexpr (std::is_same_v<Squad, Enemy4>) {
                // Takes the wider of two limits at each end. A height of 100 gives 200 by the
                // clamp and 185 by the sidestep, so 185 holds; a height of 50 gives 175. At the
                // bottom these heights give 895 and 905.
                const float top = std::fmin(150.0f + h, 185.0f);
                const float bottom = std::fmax(930.0f - h, 895.0f);
                CHECK(f, top <= s.y[i] && s.y[i] <= bottom, "%s[%d] out of the lane at y %g", name, i,
                      s.y[i]);
            }
        }
        // An instance without hp whose damaged mark is still set has not been counted yet, so it
        // is left out until the mark clears.
        if (s.hp[i] <= 0 && !s.damaged[i])
            gone++;
    }
    // Each instance is counted once, by the first step that sees it gone.
    CHECK(f, s.kills == gone, "%s kills %d with %d instances gone and counted", name, s.kills, gone);
}

// --- the boss ---

void CheckBoss(const FrameFacts& f)
{
    const Boss& b = boss;
    // The boss is placed by its top edge, so its circle sits half a height below y, unlike the
    // squads, whose x and y are the circle's centre.
    CHECK(f, b.hit.cx == b.x + 200.0f && b.hit.cy == b.y + Half(b.height),
          "boss at (%g, %g) with its hit circle at (%g, %g)", b.x, b.y, b.hit.cx, b.hit.cy);
    CHECK(f, b.hit.r == Half(b.height) - 3.0f, "boss hit radius %g", b.hit.r);
    CHECK(f, b.speed == 3, "boss speed %d", b.speed);
    // A missile on a boss below 10 hp is the deepest it can go.
    CHECK(f, -9 <= b.hp && b.hp <= 150, "boss hp %d", b.hp);
    CHECK(f, 1200.0f <= b.x && b.x <= 1920.0f, "boss x %g", b.x);
    CHECK(f, 0 <= b.settle && b.settle <= 31, "boss settle %d", b.settle);
    CHECK(f, b.dir == 0 || b.dir == 1, "boss dir %d", b.dir);
    CHECK(f, 0 <= b.flash && b.flash <= 3, "boss flash %d", b.flash);
    CHECK(f, !b.damaged || (b.settle >= 30 && b.flash < 3), "boss damaged with settle %d flash %d", b.settle,
          b.flash);
    if (enemyManager.kills < 25)
        CHECK(f, b.x == 1920.0f && b.settle == 0, "boss left its wait at x %g before 25 kills", b.x);
    // This works both ways: settle counts exactly while the boss stands at 1200. The 720 pixels
    // from 1920 are 240 steps at speed 3, so such steps land on 1200 without passing it.
    CHECK(f, (b.settle > 0) == (b.x == 1200.0f), "boss at x %g with settle %d", b.x, b.settle);
    // Before settling the picture is centred on y 540, so a height of 400 puts y at 340.
    // Afterwards it patrols with one 3-pixel step of slack past 150 and 930, here from 147 to 533.
    // A picture taller than 780 does not fit between those bounds, so its patrol is not checked.
    if (b.settle < 30)
        CHECK(f, b.y == 540.0f - Half(b.height), "boss moved vertically to y %g before settling", b.y);
    else if (b.height <= 780)
        CHECK(f, 147.0f <= b.y && b.y <= static_cast<float>(933 - b.height),
              "boss patrol out of bounds at y %g", b.y);
}

// --- the shots ---

// Flight per frame by kind, and the kind's name.
float ShotSpeed(const PlayerShot& s)
{
    if (s.image == s.rapidImage)
        return 45.0f;
    if (s.image == s.penetrateImage)
        return 55.0f;
    if (s.image == s.missileImage)
        return 35.0f;
    // 0 marks a picture of no known kind, which CheckShots rejects in each slot, flying or not.
    // CheckRunningStep adds the other values to a shot's last x.
    return 0.0f;
}

void CheckShots(const FrameFacts& f)
{
    // Radius and picture are checked in free slots as well, the position just in flying ones. The
    // limits follow from the ship's area and the firing point 88 right and 16 down: x from 50 + 88
    // = 138, y from 150 + 16 = 166 to 866 + 16 = 882.
    for (int i = 0; i < PlayerShotSlots; i++) {
        const PlayerShot& s = playerShots[i];
        CHECK(f, s.active == 0 || s.active == 1, "player shot %d active %d", i, s.active);
        CHECK(f, s.hit.r == 10.0f, "player shot %d radius %g", i, s.hit.r);
        CHECK(f, ShotSpeed(s) != 0.0f, "player shot %d picture %d is none of its kinds", i, s.image);
        if (s.active != 1)
            continue;
        CHECK(f, s.hit.cx == s.x + 22.0f && s.hit.cy == s.y + 16.0f,
              "player shot %d at (%g, %g) with its hit circle at (%g, %g)", i, s.x, s.y, s.hit.cx, s.hit.cy);
        // Fired from the ship's nose, inside the ship's area.
        CHECK(f, 166.0f <= s.y && s.y <= 882.0f && s.x >= 138.0f,
              "player shot %d where no ship can fire it: (%g, %g)", i, s.x, s.y);
        // Past the right edge only a penetrating shot that hit this frame.
        CHECK(f, s.x <= 1920.0f || s.image == s.penetrateImage,
              "player shot %d of kind %d flying past the edge at x %g", i, s.image, s.x);
    }
    for (int i = 0; i < BossShotSlots; i++) {
        const BossShot& s = bossShots[i];
        CHECK(f, s.active == 0 || s.active == 1, "boss shot %d active %d", i, s.active);
        CHECK(f, s.hit.r == 12.0f, "boss shot %d radius %g", i, s.hit.r);
        // Slot 0 holds the fire count for the whole array; the others must leave theirs at 0.
        CHECK(f, i == 0 || s.fireCount == 0, "boss shot %d counts fire: %d", i, s.fireCount);
        if (s.active != 1)
            continue;
        CHECK(f, s.hit.cx == s.x && s.hit.cy == s.y,
              "boss shot %d at (%g, %g) with its hit circle at (%g, %g)", i, s.x, s.y, s.hit.cx, s.hit.cy);
        CHECK(f, 45.0f <= s.x && s.x <= 1920.0f + static_cast<float>(s.width),
              "boss shot %d in flight at x %g", i, s.x);
    }
    CHECK(f, bossShots[0].fireCount >= 0, "boss fire count %d", bossShots[0].fireCount);
}

// --- counts, screens ---

void CheckCounts(const FrameFacts& f)
{
    const EnemyManager& m = enemyManager;
    const int squadKills = enemy1.kills + enemy2.kills + enemy3.kills + enemy4.kills;
    CHECK(f, 0 <= m.kills && m.kills <= 25, "total kills %d", m.kills);
    // The total is summed at the start of an update: it can only lag.
    CHECK(f, m.kills <= squadKills, "total kills %d above the squads' %d", m.kills, squadKills);
    CHECK(f, m.warningCount >= 0 && (m.kills >= 25 || m.warningCount == 0), "warning count %d at %d kills",
          m.warningCount, m.kills);
    CHECK(f, m.warningX == 0 && m.warningY == 0, "warning moved to (%d, %d)", m.warningX, m.warningY);
    // One point per instance that gets through, 25 instances at most.
    CHECK(f, -19 <= endurance.endurance && endurance.endurance <= 6, "endurance %d", endurance.endurance);
    CHECK(f, result.y == 0.0f && -1920.0f <= result.x && result.x <= 0.0f, "result at (%g, %g)", result.x,
          result.y);
    if (!PlayOver())
        CHECK(f, result.x == -1920.0f, "result at x %g while play goes on", result.x);
    CHECK(f, scene == SceneInit || scene == SceneTitle || scene == ScenePlay, "scene %d", scene);
}

// Two copies of a 1920-wide layer tile the screen exactly.
void CheckLayer(const FrameFacts& f, const char* name, int x1, int x2, int width, int speed, int span)
{
    // The rule fits a layer as wide as the span whose speed divides it; others pass unchecked. The
    // speed must not be 0, as it is a divisor here. Copies at -600 and 1320 pass, and so do -1920
    // and 0.
    if (width != span || span % speed != 0)
        return;
    CHECK(f, std::abs(x1 - x2) == span && -span <= x1 && x1 <= span && -span <= x2 && x2 <= span,
          "%s copies at %d and %d", name, x1, x2);
}

void CheckScreens(const FrameFacts& f)
{
    const Map& m = map;
    CheckLayer(f, "backdrop back layer", m.backX1, m.backX2, m.backWidth, m.backSpeed, 1920);
    CheckLayer(f, "backdrop star layer 1", m.star1X1, m.star1X2, m.star1Width, m.star1Speed, 1920);
    CheckLayer(f, "backdrop star layer 2", m.star2X1, m.star2X2, m.star2Width, m.star2Speed, 1920);
    // The strip from 150 to 930 is 780 tall, so the copies run from 150 - 780 = -630 down to 930
    // and stay one height apart. A picture of another height is skipped.
    if (m.cautionHeight == 780)
        CHECK(f,
              std::abs(m.cautionY1 - m.cautionY2) == 780 && -630 <= m.cautionY1 && m.cautionY1 <= 930 &&
                  -630 <= m.cautionY2 && m.cautionY2 <= 930,
              "caution copies at %d and %d", m.cautionY1, m.cautionY2);
    const Title& t = title;
    CheckLayer(f, "title back layer", t.backX1, t.backX2, t.backWidth, t.backSpeed, 1920);
    CheckLayer(f, "title star layer 1", t.star1X1, t.star1X2, t.star1Width, t.star1Speed, 1920);
    CheckLayer(f, "title star layer 2", t.star2X1, t.star2X2, t.star2Width, t.star2Speed, 1920);
    CHECK(f, 0 <= t.fade && t.fade <= 128, "title fade %d", t.fade);
}

// --- what a frame may change ---

bool SameBytes(const void* a, const void* b, size_t size)
{
    // Compares padding too, so copies have to be made byte for byte, as with memcpy; plain
    // assignment may leave other padding bytes and show a change where there is none.
    return std::memcmp(a, b, size) == 0;
}

// Nothing of the field moves: a title frame, or play after its end.
void CheckFrozen(const GameRecords& before, const FrameFacts& f)
{
    CHECK(f, SameBytes(&before.player, &player, sizeof player), "the ship changed");
    CHECK(f, SameBytes(&before.enemy1, &enemy1, sizeof enemy1), "Enemy1 changed");
    CHECK(f, SameBytes(&before.enemy2, &enemy2, sizeof enemy2), "Enemy2 changed");
    CHECK(f, SameBytes(&before.enemy3, &enemy3, sizeof enemy3), "Enemy3 changed");
    CHECK(f, SameBytes(&before.enemy4, &enemy4, sizeof enemy4), "Enemy4 changed");
    CHECK(f, SameBytes(&before.boss, &boss, sizeof boss), "the boss changed");
    CHECK(f, SameBytes(before.playerShots, playerShots, sizeof playerShots), "a player shot changed");
    CHECK(f, SameBytes(before.bossShots, bossShots, sizeof bossShots), "a boss shot changed");
    CHECK(f, SameBytes(&before.endurance, &endurance, sizeof endurance), "the base changed");
    // The draw step still wraps a copy that the last scroll left exactly
    // off screen: it jumps from there to its restart, off screen too.
    Map still;
    std::memcpy(&still, &map, sizeof still);
    const Map& was = before.map;
    // Puts a copy back where it was if it stood just off screen and is now at its restart. A layer
    // 1920 wide that was at -1920 ended at 0, so 1920 is taken back to -1920; the caution strip
    // does the same for -630 and 930. Any other move stays and fails the comparison.
    auto unwrap = [](int& now, int then, int size, int edge, int restart) {
        if (then + size == edge && now == restart)
            now = then;
    };
    unwrap(still.backX1, was.backX1, was.backWidth, 0, 1920);
    unwrap(still.backX2, was.backX2, was.backWidth, 0, 1920);
    unwrap(still.star1X1, was.star1X1, was.star1Width, 0, 1920);
    unwrap(still.star1X2, was.star1X2, was.star1Width, 0, 1920);
    unwrap(still.star2X1, was.star2X1, was.star2Width, 0, 1920);
    unwrap(still.star2X2, was.star2X2, was.star2Width, 0, 1920);
    unwrap(still.cautionY1, was.cautionY1, was.cautionHeight, 150, 930);
    unwrap(still.cautionY2, was.cautionY2, was.cautionHeight, 150, 930);
    CHECK(f, SameBytes(&was, &still, sizeof still), "the backdrop moved");
    // Only the warning's draw count runs on under the result screen.
    EnemyManager manager;
    std::memcpy(&manager, &enemyManager, sizeof manager);
    manager.warningCount = before.enemyManager.warningCount;
    CHECK(f, SameBytes(&before.enemyManager, &manager, sizeof manager), "the enemy manager changed");
}

// Holds for a frame that began with play running, the one that ends it included. Both sets of
// records must belong to the same game, because a reset in between would look like life or hp
// rising.
void CheckRunningStep(const GameRecords& b, const FrameFacts& f)
{
    CHECK(f, player.life <= b.player.life, "life rose from %d to %d", b.player.life, player.life);
    CHECK(f, endurance.endurance <= b.endurance.endurance, "endurance rose from %d to %d",
          b.endurance.endurance, endurance.endurance);
    CHECK(f, boss.hp <= b.boss.hp, "boss hp rose from %d to %d", b.boss.hp, boss.hp);
    CHECK(f, boss.settle >= b.boss.settle && boss.x <= b.boss.x, "the boss went back");
    CHECK(f, enemyManager.kills >= b.enemyManager.kills, "total kills fell from %d to %d",
          b.enemyManager.kills, enemyManager.kills);
    CHECK(f, enemyManager.warningCount >= b.enemyManager.warningCount, "warning count fell");
    CHECK(f, bossShots[0].fireCount >= b.bossShots[0].fireCount, "boss fire count fell");
    const int* before[4] = {&b.enemy1.kills, &b.enemy2.kills, &b.enemy3.kills, &b.enemy4.kills};
    const int* now[4] = {&enemy1.kills, &enemy2.kills, &enemy3.kills, &enemy4.kills};
    for (int s = 0; s < 4; s++)
        CHECK(f, *now[s] >= *before[s], "Enemy%d kills fell from %d to %d", s + 1, *before[s], *now[s]);
    auto hpNeverRises = [&](const char* name, const int* was, const int* is, int count) {
        for (int i = 0; i < count; i++)
            CHECK(f, is[i] <= was[i], "%s[%d] hp rose from %d to %d", name, i, was[i], is[i]);
    };
    hpNeverRises("Enemy1", b.enemy1.hp, enemy1.hp, Enemy1::Count);
    hpNeverRises("Enemy2", b.enemy2.hp, enemy2.hp, Enemy2::Count);
    hpNeverRises("Enemy3", b.enemy3.hp, enemy3.hp, Enemy3::Count);
    hpNeverRises("Enemy4", b.enemy4.hp, enemy4.hp, Enemy4::Count);

    // Player shots: each one in flight either flew on by its kind's speed
    // or was just fired from the ship's nose (at most one a frame).
    int fired = 0;
    for (int i = 0; i < PlayerShotSlots; i++) {
        const PlayerShot& s = playerShots[i];
        const PlayerShot& was = b.playerShots[i];
        if (s.active != 1)
            continue;
        // A slot that was freed and filled again within the frame normally fails this test and is
        // then judged as a new shot. A shot that has ended was skipped above, so vanishing needs
        // no reason here.
        const bool flew = was.active == 1 && s.image == was.image && s.y == was.y &&
                          s.x == was.x + ShotSpeed(s);
        if (flew)
            continue;
        const bool modeMatches = (s.image == s.rapidImage && player.image == player.modeImage1) ||
                                 (s.image == s.penetrateImage && player.image == player.modeImage2) ||
                                 (s.image == s.missileImage && player.image == player.modeImage3);
        // A new shot is measured from where the ship stands after the frame, so it must be placed
        // once the ship has moved and must not have flown yet: a ship at (100, 400) gives (188,
        // 416).
        CHECK(f, f.spaceHeld && modeMatches && s.x == player.x + 88.0f && s.y == player.y + 16.0f,
              "player shot %d appeared at (%g, %g), the ship at (%g, %g)", i, s.x, s.y, player.x, player.y);
        fired++;
    }
    CHECK(f, fired <= 1, "%d player shots fired in one frame", fired);

    // Boss shots: they fly only while the boss holds its column, and new
    // ones start every 50th frame at the boss.
    const bool flying = boss.x == 1200.0f;
    int started = 0;
    for (int i = 0; i < BossShotSlots; i++) {
        const BossShot& s = bossShots[i];
        const BossShot& was = b.bossShots[i];
        if (s.active != 1)
            continue;
        // With the boss at 1200 a shot moves 30 to the left, from 900 to 870, say; with the boss
        // elsewhere it must stand still.
        const bool flew = was.active == 1 && s.y == was.y && s.x == was.x - (flying ? 30.0f : 0.0f);
        if (flew)
            continue;
        const float startX = boss.x + static_cast<float>(s.width);
        // The heights are added before the division as float, so an odd sum keeps its half. A boss
        // 400 high at y 340 and a shot 40 high give 560.
        const float startY = static_cast<float>(boss.height + s.height) / 2.0f + boss.y;
        CHECK(f, bossShots[0].fireCount % 50 == 0 && s.x == startX && s.y == startY,
              "boss shot %d appeared at (%g, %g), the boss at (%g, %g), fire count %d", i, s.x, s.y, boss.x,
              boss.y, bossShots[0].fireCount);
        started++;
    }
    CHECK(f, started <= 1, "%d boss shots started in one frame", started);
}

}  // namespace

// The order matters just for the report: when several rules are broken at once, the first one met
// is printed.
void CheckState(const FrameFacts& f)
{
    CheckPlayer(f);
    CheckSquad(f, enemy1);
    CheckSquad(f, enemy2);
    CheckSquad(f, enemy3);
    CheckSquad(f, enemy4);
    CheckBoss(f);
    CheckShots(f);
    CheckCounts(f);
    CheckScreens(f);
}

void CheckStep(const GameRecords& before, const FrameFacts& f)
{
    // The scene before the frame decides, so a frame that switches from title to play is still
    // held to the title's rules.
    if (f.sceneBefore == SceneTitle) {
        CheckFrozen(before, f);
        // CheckFrozen leaves out result and overlooks the warning's count, as both may move after
        // play ends, so the title checks them itself.
        CHECK(f, SameBytes(&before.result, &result, sizeof result), "the result moved");
        CHECK(f, before.enemyManager.warningCount == enemyManager.warningCount,
              "the warning counted on the title");
        return;
    }
    // Frames that began in another scene, such as SceneInit, are not compared with the records
    // before them.
    if (f.sceneBefore != ScenePlay)
        return;
    if (f.playEndedBefore) {
        CheckFrozen(before, f);
        // The slide goes 30 a frame and stops at 0: from -1920 it takes 64 frames, and from then
        // on the sum of 30 is cut back to 0.
        const float slid = before.result.x + 30.0f;
        CHECK(f, result.x == (slid >= 0.0f ? 0.0f : slid), "result slid from %g to %g", before.result.x,
              result.x);
        return;
    }
    CheckRunningStep(before, f);
}
