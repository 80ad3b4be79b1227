// Every sound of the game: the effects with their files and how often each
// may sound, and the music with its files and fades.
#pragma once

#include <iterator>

#include "player/PlayerShot.h"

enum class Effect : int {
    ShotRapid,  // one per shot kind: ShotEffects below
    ShotPenetrate,
    ShotMissile,
    EnemyHit,        // hit, not destroyed
    EnemyDestroyed,  // by a shot, by ramming or at the base
    ShipHit,         // a life lost
    BaseHit,         // an endurance point lost
    Warning,         // the boss phase begins
    BossHit,
    BossShot,
    BossDestroyed,
    GameStart,  // Enter on the title
    Count,
};
constexpr int EffectCount = static_cast<int>(Effect::Count);

// The effect of each shot kind leaving the ship, row by row of ShotKinds.
constexpr Effect ShotEffects[] = {Effect::ShotRapid, Effect::ShotPenetrate, Effect::ShotMissile};
static_assert(std::size(ShotEffects) == std::size(ShotKinds), "every shot kind sounds as it leaves");

struct EffectFile {
    const char* file;
    // Frames that must pass before the effect sounds again; cues within
    // them are dropped, so a hail of shots and hits stays a rhythm, not a
    // wall of noise.
    int minGapFrames;
};

constexpr EffectFile EffectFiles[EffectCount] = {
    {"sound/ShotRapid.wav", 6},  // every other rapid shot: ten a second
    {"sound/ShotPenetrate.wav", 4},  {"sound/ShotMissile.wav", 4}, {"sound/EnemyHit.wav", 4},
    {"sound/EnemyDestroyed.wav", 3}, {"sound/ShipHit.wav", 1},     {"sound/BaseHit.wav", 1},
    {"sound/Warning.wav", 1},        {"sound/BossHit.wav", 4},     {"sound/BossShot.wav", 1},
    {"sound/BossDestroyed.wav", 1},  {"sound/GameStart.wav", 1},
};

enum class Theme : int {
    None,
    Title,  // title screen
    Play,   // play until the boss warning
    Boss,   // from the warning on
    Won,    // result screen: a sting, played once
    Lost,
    Count,
};
constexpr int ThemeCount = static_cast<int>(Theme::Count);

struct ThemeFile {
    const char* file;  // nullptr for None
    bool loop;
    int fadeInMs;  // a sting starts at full strength
};

constexpr ThemeFile ThemeFiles[ThemeCount] = {
    {nullptr, false, 0},
    {"sound/TitleTheme.ogg", true, 1000},
    {"sound/PlayTheme.ogg", true, 400},
    {"sound/BossTheme.ogg", true, 200},
    {"sound/WonSting.ogg", false, 0},
    {"sound/LostSting.ogg", false, 0},
};

// The music playing fades out over this long before the next begins.
constexpr int MusicFadeOutMs = 500;
