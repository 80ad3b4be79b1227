// One of the player's shot slots. A shot's kind is its picture: the slot
// compares `image` with its own three pictures to tell the kinds apart.
#pragma once

#include <iterator>

#include "common/HitCircle.h"
#include "platform/Kit.h"
#include "player/Player.h"

struct Boss;
struct Enemy1;
struct Enemy2;
struct Enemy3;
struct Enemy4;

constexpr int PlayerShotSlots = 30;

struct PlayerShot {
    HitCircle hit;  // centre stays 22 right of and 16 below (x, y)
    float x;        // left edge of the shot picture
    float y;        // top edge of the shot picture
    int active;     // 1 while in flight, 0 = slot free
    ImageHandle rapidImage;
    ImageHandle penetrateImage;
    ImageHandle missileImage;
    ImageHandle image;  // one of the three above: the shot's kind

    void load();
    void reset();
    void draw() const;
    // Flight, leaving the field, the dodgers' sidestep and the hit tests.
    void update(Boss& boss, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4);
};

// What sets one kind of shot apart from the others. Every kind-dependent
// step walks this table and applies each row whose picture matches, so the
// kinds share one copy of every rule. Whatever else tells the kinds apart
// (their sounds, the replay tool's names) is sized by this table too.
struct ShotKind {
    const char* name;                // as the replay tool writes it
    ImageHandle PlayerShot::*image;  // the slot's picture of this kind
    ImageHandle Player::*mode;       // the ship's mode that fires it
    int fireWait;                    // cooldown set when it leaves
    float speed;                     // flight, pixels per frame
    bool wipesInstance;              // a hit leaves a squad instance at 0 hp
    int instanceDamage;              // otherwise hp taken from the instance
    int bossDamage;                  // hp taken from the boss
    int activeAfterHit;              // 1: flies on through what it hits
};

inline constexpr ShotKind ShotKinds[] = {
    // Rapid: quick, cheap, ends on its first hit.
    {"rapid", &PlayerShot::rapidImage, &Player::modeImage1, 3, 45.0f, false, 1, 1, 0},
    // Penetrate: flies on through everything it hits.
    {"penetrate", &PlayerShot::penetrateImage, &Player::modeImage2, 15, 55.0f, false, 1, 1, 1},
    // Missile: slow, wipes out a squad instance, heavy on the boss.
    {"missile", &PlayerShot::missileImage, &Player::modeImage3, 30, 35.0f, true, 0, 10, 0},
};
constexpr int ShotKindCount = static_cast<int>(std::size(ShotKinds));

// The shot's hit radius, the same for every kind.
constexpr float PlayerShotRadius = 10.0f;
// A shot that passes this x has left the field.
constexpr float PlayerShotFieldEnd = 1920.0f;
