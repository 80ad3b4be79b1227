/*
 * Turns the state of the game into the keys held for the next frame. holdKeys clears the key
 * array, keeps the frame counts of the current scene and passes a game still in progress to
 * holdPlayKeys, which picks the function for the pilot's style. Those functions read the game's
 * shared player, boss, shots and squads and only add keys. Evade also carries the squads'
 * positions from one frame to the next in the pilot itself, so it has to run once a frame.
 */
#include "support/Pilot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The mask keeps the index inside the 256 entries. Nothing here releases a key, so opposite
// directions stay apart only because the callers choose one.
void Hold(PilotKeys& keys, int code)
{
    keys[code & 255] = true;
}

// Squad instances right of this are taken for still out of sight.
constexpr float OnScreenX = 1900.0f;

// `out` is a reference to the caller's pointer, so each call goes on where the last one stopped;
// the array must have room for the squad's Count more entries.
template <class Squad>
void Collect(const Squad& squad, Target*& out)
{
    for (int i = 0; i < Squad::Count; i++)
        *out++ = {squad.x[i], squad.y[i], squad.hit[i].r, squad.hp[i]};
}

// The living instance on screen nearest the base and right of `minX`;
// false when there is none.
bool Nearest(float minX, Target* found)
{
    Target all[TargetCount];
    CollectTargets(all);
    bool any = false;
    // `!any` comes before the comparison because found->x means nothing until a first match is
    // stored. When there is no match, *found is left as it was.
    for (const Target& t : all)
        if (t.hp > 0 && t.x < OnScreenX && t.x > minX && (!any || t.x < found->x)) {
            *found = t;
            any = true;
        }
    return any;
}

// Up or Down to bring the ship's hit centre toward `y`, unless it is
// within a step of it.
void SteerTo(PilotKeys& keys, float y)
{
    // A dead zone of 4 either way: with the centre at 300, a `y` from 296 to 304 holds no key, so
    // the ship does not swing back and forth across its line.
    const float cy = player.hit.cy;
    if (y < cy - 4.0f)
        Hold(keys, Key::Up);
    else if (y > cy + 4.0f)
        Hold(keys, Key::Down);
}

// Up (-1) or down (+1) out of the way of a boss shot coming at the ship,
// or 0 if none is close to its line.
int Dodge()
{
    if (!BossHoldsItsColumn(boss))
        return 0;
    const float shipY = player.hit.cy;
    for (const BossShot& shot : bossShots) {
        // Shots already behind the ship, or more than 700 ahead of it, are ignored. The first
        // match in slot order decides, not the nearest.
        if (shot.active != 1 || shot.x < player.x || shot.x > player.x + 700.0f)
            continue;
        const float gap = shot.y - shipY;
        if (gap > -60.0f && gap < 60.0f) {
            // Within 10 of an edge there is no room to move away, so the ship turns inward
            // whichever side the shot is on. Elsewhere a gap of +20, a shot below the ship, gives
            // -1, up.
            if (player.y <= PlayerMinY + 10.0f)
                return 1;
            if (player.y >= PlayerMaxY - 10.0f)
                return -1;
            return gap > 0.0f ? -1 : 1;
        }
    }
    return 0;
}

// Works from the frame count alone, so the same frame number gives the same keys whatever is on
// the field. Frames 100 to 199 go down, for example, and frame 400 changes from the first weapon
// to the second.
void Sweep(PilotKeys& keys, long frame)
{
    constexpr long SweepFrames = 100;  // up, then down, this long each
    constexpr long WeaponFrames = 400;
    Hold(keys, Key::Space);
    Hold(keys, (frame / SweepFrames) % 2 == 0 ? Key::Up : Key::Down);
    if ((frame / 7) % 5 == 0)
        Hold(keys, Key::Right);
    else if ((frame / 11) % 4 == 0)
        Hold(keys, Key::Left);
    static const int weapons[3] = {Key::Z, Key::X, Key::C};
    Hold(keys, weapons[(frame / WeaponFrames) % 3]);
}

// Picks a height to fly at in order of urgency: the nearest instance ahead, then the boss, then a
// waiting line. A boss shot close by overrides that height.
void Hunt(PilotKeys& keys, const Pilot& p)
{
    Hold(keys, Key::Space);
    Target aim;
    float y = LaneTop + (LaneBottom - LaneTop) / 2.0f;
    if (Nearest(player.x + 60.0f, &aim)) {
        Hold(keys, p.weaponKey);
        y = aim.y;
    } else if (BossHoldsItsColumn(boss)) {
        Hold(keys, p.bossWeaponKey);
        // Leads the boss in the direction it moves: with an offset of 110 and the boss's centre at
        // 500, the aim is 610 while it goes down and 390 while it goes up.
        y = boss.hit.cy + (boss.dir == DirDown ? p.bossOffset : -p.bossOffset);
    } else {
        // Off the line where the boss's waiting shots will start flying.
        Hold(keys, p.weaponKey);
        y += 2.0f * p.bossOffset;
    }
    // Dodging replaces steering for the frame; doing both could hold Up and Down together.
    const int away = Dodge();
    if (away > 0)
        Hold(keys, Key::Down);
    else if (away < 0)
        Hold(keys, Key::Up);
    else
        SteerTo(keys, y);
    if (player.x < p.homeX - 4.0f)
        Hold(keys, Key::Right);
    else if (player.x > p.homeX + 4.0f)
        Hold(keys, Key::Left);
}

// The limit of -1e9 lets Nearest return instances behind the ship too. With nothing alive on
// screen no key is held.
void Ram(PilotKeys& keys)
{
    Target aim;
    if (!Nearest(-1e9f, &aim))
        return;
    SteerTo(keys, aim.y);
    Hold(keys, aim.x > player.hit.cx ? Key::Right : Key::Left);
}

// Of the nine moves, the one that keeps the most room to the nearest
// instance over the next frames, each instance flying on as it flew in the
// last frame.
void Evade(PilotKeys& keys, Pilot& p)
{
    Target now[TargetCount];
    CollectTargets(now);
    Target(&last)[TargetCount] = p.last;
    // In the first frame of a scene there is no earlier position, so the current ones stand in and
    // every instance counts as motionless.
    if (!p.seenField)
        std::copy(std::begin(now), std::end(now), std::begin(last));
    p.seenField = true;
    struct Move {
        int keys[2];
        float dx, dy;
    };
    constexpr Move moves[] = {
        {{0, 0}, 0, 0},
        {{Key::Up, 0}, 0, -8},
        {{Key::Down, 0}, 0, 8},
        {{Key::Left, 0}, -8, 0},
        {{Key::Right, 0}, 8, 0},
        {{Key::Up, Key::Left}, -8, -8},
        {{Key::Up, Key::Right}, 8, -8},
        {{Key::Down, Key::Left}, -8, 8},
        {{Key::Down, Key::Right}, 8, 8},
    };
    // Only a strictly larger room replaces the best, so ties go to the earlier move; with nothing
    // alive all nine tie and the ship stays put.
    const Move* best = &moves[0];
    float bestRoom = -1e9f;
    for (const Move& m : moves) {
        float room = 1e9f;
        for (int k = 1; k <= 12; k++) {
            // The path is clamped to where the hit centre can go, so a move into the edge is
            // scored as staying there and not as an escape.
            const float sx = std::clamp(player.hit.cx + m.dx * static_cast<float>(k),
                                        PlayerMinX + PlayerHitOffsetX, PlayerMaxX + PlayerHitOffsetX);
            const float sy = std::clamp(player.hit.cy + m.dy * static_cast<float>(k),
                                        PlayerMinY + PlayerHitOffsetY, PlayerMaxY + PlayerHitOffsetY);
            for (int i = 0; i < TargetCount; i++) {
                if (now[i].hp <= 0)
                    continue;
                // Straight-line forecast from one frame's movement: an instance now at 800 that
                // was at 806 is expected at 728 after 12 frames.
                const float ex = now[i].x + (now[i].x - last[i].x) * static_cast<float>(k);
                const float ey = now[i].y + (now[i].y - last[i].y) * static_cast<float>(k);
                // Distance between the edges of the two circles, negative when they overlap. A
                // move is worth its tightest moment, not its average.
                room = std::min(room, std::hypot(ex - sx, ey - sy) - now[i].r - player.hit.r);
            }
        }
        if (room > bestRoom) {
            bestRoom = room;
            best = &m;
        }
    }
    // Only after the scoring, which needs the old positions to work out each instance's movement.
    std::copy(std::begin(now), std::end(now), std::begin(last));
    for (int key : best->keys)
        if (key != 0)
            Hold(keys, key);
}

}  // namespace

void CollectTargets(Target (&out)[TargetCount])
{
    // Evade subtracts entry i of the last frame from entry i of this one, so the order of the
    // squads has to stay fixed.
    Target* at = out;
    Collect(enemy1, at);
    Collect(enemy2, at);
    Collect(enemy3, at);
    Collect(enemy4, at);
}

void Pilot::holdPlayKeys(PilotKeys& keys)
{
    switch (style) {
    case PilotStyle::Sweep:
        Sweep(keys, sceneFrames);
        break;
    case PilotStyle::Hunt:
        Hunt(keys, *this);
        break;
    case PilotStyle::Ram:
        Ram(keys);
        break;
    case PilotStyle::Evade:
        Evade(keys, *this);
        break;
    case PilotStyle::Keys:
        for (int key = 0; key < 256; key++)
            if (held[key])
                Hold(keys, key);
        break;
    case PilotStyle::Idle:
        break;
    }
}

void Pilot::holdKeys(PilotKeys& keys)
{
    std::fill(std::begin(keys), std::end(keys), false);
    // lastScene starts at -1 so that the first call also resets. The count is raised right after,
    // which makes a scene's first frame number 1.
    if (scene != lastScene) {
        lastScene = scene;
        sceneFrames = 0;
        endedFrames = 0;
        seenField = false;
    }
    sceneFrames++;
    if (scene == SceneTitle) {
        // Enter stays held from this frame on until the scene changes.
        if (sceneFrames >= titleFrames)
            Hold(keys, Key::Enter);
        return;
    }
    if (scene != ScenePlay)
        return;
    if (PlayHasEnded(player, boss, endurance)) {
        // Equality, not >=, so that Esc is held for a single frame and the game is counted once,
        // however long the result screen stays.
        if (++endedFrames == resultFrames) {
            Hold(keys, Key::Esc);
            games++;
        }
        return;
    }
    holdPlayKeys(keys);
}

Pilot Winner()
{
    Pilot pilot;
    pilot.style = PilotStyle::Hunt;
    pilot.weaponKey = Key::Z;
    pilot.bossWeaponKey = Key::X;
    pilot.homeX = PlayerMinX;
    pilot.bossOffset = 110.0f;
    return pilot;
}
