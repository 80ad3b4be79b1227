#include <cstring>
#include <type_traits>

#include "app/Game.h"

int scene = SceneInit;

#define GAME_RECORD_DEFINE(Type, name, bounds) Type name bounds;
GAME_RECORDS(GAME_RECORD_DEFINE)
#undef GAME_RECORD_DEFINE

const PlayField globalField{player,       enemy1, enemy2,      enemy3,    enemy4,
                            enemyManager, boss,   playerShots, bossShots, endurance};

// Records are plain data: copied as bytes, they are copied whole.
#define GAME_RECORD_IS_PLAIN(Type, name, bounds) \
    static_assert(std::is_trivially_copyable_v<Type>, #Type " is plain data");
GAME_RECORDS(GAME_RECORD_IS_PLAIN)
#undef GAME_RECORD_IS_PLAIN

void SaveGameRecords(GameRecords* to)
{
    to->scene = scene;
// NOLINTNEXTLINE(bugprone-macro-parentheses): `name` names a member; parentheses would break it
#define GAME_RECORD_SAVE(Type, name, bounds) std::memcpy(&to->name, &name, sizeof name);
    GAME_RECORDS(GAME_RECORD_SAVE)
#undef GAME_RECORD_SAVE
}

void RestoreGameRecords(const GameRecords& from)
{
    scene = from.scene;
// NOLINTNEXTLINE(bugprone-macro-parentheses): `name` names a member; parentheses would break it
#define GAME_RECORD_RESTORE(Type, name, bounds) std::memcpy(&name, &from.name, sizeof name);
    GAME_RECORDS(GAME_RECORD_RESTORE)
#undef GAME_RECORD_RESTORE
}
