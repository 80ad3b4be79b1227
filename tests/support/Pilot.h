// The automated player that tests and tools share. Once per frame it reads
// the field the last frame left and holds the keys for the next frame, by
// key code, in an array such as the headless kit's `keys` (a test of the
// SDL kit turns them into key events): on the title it waits, then starts
// a game; in play it flies in one of its styles; on the result screen it
// waits, then goes back with Esc. It allocates nothing, so the soak can
// count allocations around it.
#pragma once

#include "app/Game.h"
#include "platform/Kit.h"

enum class PilotStyle {
    Sweep,  // fire all the time, sweep up and down, take the weapons in turn
    Hunt,   // fire while lined up with the nearest enemy ahead, or with the
            // boss off the line of its shots; dodge boss shots
    Ram,    // fly into the nearest enemy on screen, never fire
    Evade,  // never fire; keep the most room from every enemy
    Keys,   // hold a fixed set of keys
    Idle,   // hold nothing
};

// What the pilot sees of one squad instance.
struct Target {
    float x, y, r;
    int hp;
};

// Held keys by key code.
using PilotKeys = bool[256];

constexpr int TargetCount = Enemy1::Count + Enemy2::Count + Enemy3::Count + Enemy4::Count;

// Every instance, living or not, always in the same order.
void CollectTargets(Target (&out)[TargetCount]);

struct Pilot {
    PilotStyle style = PilotStyle::Sweep;

    // Hunt: the weapon for the squads and the one for the boss, the x the
    // ship keeps (within a step), and how far from the boss's centre it
    // flies: ahead of the boss's patrol, or behind it when negative.
    int weaponKey = Key::Z;
    int bossWeaponKey = Key::Z;
    float homeX = 200.0f;
    float bossOffset = 100.0f;
    // Keys: what is held.
    bool held[256] = {};

    // Whole games: title frames before Enter, result frames before Esc.
    long titleFrames = 30;
    long resultFrames = 90;
    long games = 0;  // games played to their end and left

    // The keys of the next frame of a whole game, by scene: every key
    // released, then the ones it holds.
    void holdKeys(PilotKeys& keys);
    // Adds the keys of the next play frame (play going on), by style.
    void holdPlayKeys(PilotKeys& keys);

    // What the last frames left, for the styles that need it.
    int lastScene = -1;
    long sceneFrames = 0;    // frames of the current scene
    long endedFrames = 0;    // frames since play ended
    bool seenField = false;  // `last` holds the previous frame's instances
    Target last[TargetCount] = {};
};

// A pilot that wins the game: rapid shots at the squads from the base
// line; penetrating shots at the boss, level with it but ahead of its
// patrol, off the line of its fresh shots.
Pilot Winner();
