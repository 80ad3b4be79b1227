// The game shell: global records, the scene number, start-up and the scene
// loop.
#pragma once

#include "boss/Boss.h"
#include "boss/BossShot.h"
#include "enemy/Collision.h"
#include "enemy/Enemy1.h"
#include "enemy/Enemy2.h"
#include "enemy/Enemy3.h"
#include "enemy/Enemy4.h"
#include "enemy/EnemyManager.h"
#include "enemy/Endurance.h"
#include "player/Hud.h"
#include "player/Player.h"
#include "player/PlayerShot.h"
#include "screen/Map.h"
#include "screen/PlayField.h"
#include "screen/Result.h"
#include "screen/Title.h"

enum Scene : int {
    SceneInit = 0,   // reset every record, then go to the title
    SceneTitle = 1,  // title screen
    ScenePlay = 2,   // play field; once play has ended, the result over it
};

// Every move step scales the ship's unscaled speed by this factor.
constexpr float MoveFactor = 1.0f / 120.0f;

// Global records: static storage, zero-filled, never freed. This is their
// one list, each as X(type, name, array bounds): it declares them here,
// defines them in Globals.cpp and makes GameRecords below, so a record
// added here is saved and put back by every tool and test that copies the
// whole game.
#define GAME_RECORDS(X)                           \
    X(Player, player, )                           \
    X(Hud, hud, )                                 \
    X(Enemy1, enemy1, )                           \
    X(Enemy2, enemy2, )                           \
    X(Enemy3, enemy3, )                           \
    X(Enemy4, enemy4, )                           \
    X(EnemyManager, enemyManager, )               \
    X(Boss, boss, )                               \
    X(PlayerShot, playerShots, [PlayerShotSlots]) \
    X(BossShot, bossShots, [BossShotSlots])       \
    X(Collision, collision, )                     \
    X(Title, title, )                             \
    X(Map, map, )                                 \
    X(Endurance, endurance, )                     \
    X(Result, result, )

#define GAME_RECORD_DECLARE(Type, name, bounds) extern Type name bounds;
GAME_RECORDS(GAME_RECORD_DECLARE)
#undef GAME_RECORD_DECLARE
extern int scene;
// The global records of the play field, for tools and tests that step the
// game's scenes on the globals.
extern const PlayField globalField;

// A copy of the whole game: the scene number and every global record, for
// tools and tests that save the game and put it back.
struct GameRecords {
    int scene;
#define GAME_RECORD_FIELD(Type, name, bounds) Type name bounds;
    GAME_RECORDS(GAME_RECORD_FIELD)
#undef GAME_RECORD_FIELD
};

// Byte for byte, padding included, so two copies of an unchanged game
// compare equal with memcmp.
void SaveGameRecords(GameRecords* to);
void RestoreGameRecords(const GameRecords& from);

// Opens the kit and loads every picture into the records; false, having
// loaded nothing, when the kit could not open its window.
bool StartUp(Player& player, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4,
             EnemyManager& enemyManager, Boss& boss, PlayerShot (&playerShots)[PlayerShotSlots],
             BossShot (&bossShots)[BossShotSlots], Collision& collision, Title& title, Endurance& endurance,
             Result& result);

// One iteration per shown frame, until the kit reports the window closed.
void SceneLoop(Player& player, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4,
               EnemyManager& enemyManager, Boss& boss, PlayerShot (&playerShots)[PlayerShotSlots],
               BossShot (&bossShots)[BossShotSlots], Collision& collision, Title& title, Endurance& endurance,
               Result& result);

// The three scene steps, one loop iteration each.
void StepSceneInit(const PlayField& field, Title& title, Result& result);
void StepSceneTitle(Title& title);
void StepScenePlay(const PlayField& field, Collision& collision, Result& result);

// Play has ended once the ship has no lives, the base no endurance or the
// boss no hit points; nothing stores it, every frame works it out afresh.
bool PlayHasEnded(const Player& player, const Boss& boss, const Endurance& endurance);

// The result steps, which run instead of the updates once play has ended.
void ShowResult(Result& result, const EnemyManager& enemyManager, const Player& player,
                const Endurance& endurance);

// Start-up and the scene loop on the global records. Headless tools run
// the loop a frame at a time through the kit's stopAfterFrames.
bool StartUpGlobals();
void SceneLoopGlobals();

// The entry point's work: start-up, then the scene loop, on the globals.
// Returns the process's exit status: 1 when the game could not start.
int RunGame();
