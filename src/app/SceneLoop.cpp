#include "app/Game.h"
#include "app/PlayDraw.h"
#include "platform/Kit.h"
#include "sound/Sounds.h"

// Each shot loop below walks the player's and the boss's slots with one
// index, as the frame order asks: slot i of one, then slot i of the other.
static_assert(PlayerShotSlots == BossShotSlots, "the shot loops walk both arrays with one index");

bool StartUp(Player& player, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4,
             EnemyManager& enemyManager, Boss& boss, PlayerShot (&playerShots)[PlayerShotSlots],
             BossShot (&bossShots)[BossShotSlots], [[maybe_unused]] Collision& collision, Title& title,
             Endurance& endurance, Result& result)
{
    SetWindowed(true);
    // A kit that cannot open its window has said why on stderr; without a
    // window there is no game to load or run.
    if (InitKit() != 0)
        return false;
    SetDrawTargetBack();
    SetScreenMode(1920, 1080, 32, 60);

    player.load();
    enemyManager.load(enemy1, enemy2, enemy3, enemy4, boss);
    for (int i = 0; i < PlayerShotSlots; i++) {
        playerShots[i].load();
        bossShots[i].load();
    }
    title.load();
    hud.load();
    map.load();
    endurance.load();
    result.load();
    sounds.load();
    return true;
}

void StepSceneInit(const PlayField& field, Title& title, Result& result)
{
    field.player.reset();
    field.enemyManager.reset(field.enemy1, field.enemy2, field.enemy3, field.enemy4, field.boss);
    for (int i = 0; i < PlayerShotSlots; i++) {
        field.playerShots[i].reset();
        field.bossShots[i].reset();
    }
    title.reset();
    map.reset();
    hud.reset();
    field.endurance.reset();
    result.reset();
    scene = SceneTitle;
}

void StepSceneTitle(Title& title)
{
    ClearScreen();
    title.draw();
    title.scroll();
    if (IsKeyDown(Key::Enter))
        scene = ScenePlay;
    if (IsKeyDown(Key::End))
        EndKit();
    FlipScreen();
}

// The result slides in over the frozen field; once it has arrived it shows
// the game's numbers.
void ShowResult(Result& result, const EnemyManager& enemyManager, const Player& player,
                const Endurance& endurance)
{
    result.slide();
    result.draw();
    if (result.x >= 0.0f)
        result.showNumbers(enemyManager, player, endurance);
}

bool PlayHasEnded(const Player& player, const Boss& boss, const Endurance& endurance)
{
    return player.life <= 0 || endurance.endurance <= 0 || boss.hp <= 0;
}

void StepScenePlay(const PlayField& field, Collision& collision, Result& result)
{
    Player& player = field.player;
    Boss& boss = field.boss;
    Endurance& endurance = field.endurance;

    // 1 to 6: the draw steps, first: the frame shows the field as the last
    // updates left it.
    for (const PlayDrawStep& step : PlayDrawSteps)
        step.draw(field);

    // 7: updates while play runs; the result over the frozen field after.
    if (!PlayHasEnded(player, boss, endurance)) {
        // a: the ship
        player.move(MoveFactor);
        player.selectMode();
        player.clamp();
        // b: kills, releases, the squads' and the boss's moves and flashes
        field.enemyManager.update(field.enemy1, field.enemy2, field.enemy3, field.enemy4, boss);
        // c: the shots' flights and hits, slot by slot
        for (int i = 0; i < PlayerShotSlots; i++) {
            field.playerShots[i].update(boss, field.enemy1, field.enemy2, field.enemy3, field.enemy4);
            if (BossHoldsItsColumn(boss))
                field.bossShots[i].fly(player);
        }
        // d: the player's fire
        collision.firePlayerShot(player, field.playerShots);
        // e: the boss's fire, counted from the first frame of play
        collision.fireBossShot(boss, field.bossShots);
        // f: enemies ramming the ship
        collision.checkContact(player, field.enemy1, field.enemy2, field.enemy3, field.enemy4);
        // g: the backdrop
        map.scroll();
        // h: enemies reaching the base
        endurance.checkBase(field.enemy1, field.enemy2, field.enemy3, field.enemy4);
    } else {
        ShowResult(result, field.enemyManager, player, endurance);
    }

    // 8: show the frame; Esc leaves play for a fresh game.
    FlipScreen();
    if (IsKeyDown(Key::Esc))
        scene = SceneInit;
}

void SceneLoop(Player& player, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4,
               EnemyManager& enemyManager, Boss& boss, PlayerShot (&playerShots)[PlayerShotSlots],
               BossShot (&bossShots)[BossShotSlots], Collision& collision, Title& title, Endurance& endurance,
               Result& result)
{
    const PlayField field{player,       enemy1, enemy2,      enemy3,    enemy4,
                          enemyManager, boss,   playerShots, bossShots, endurance};
    while (PumpMessages() == 0) {
        switch (scene) {
        case SceneInit:
            StepSceneInit(field, title, result);
            break;
        case SceneTitle:
            StepSceneTitle(title);
            break;
        case ScenePlay:
            StepScenePlay(field, collision, result);
            break;
        default:
            break;
        }
        // The player may pause play that runs, not the result over it; the
        // pause holds the flip.
        const bool ended = PlayHasEnded(player, boss, endurance);
        SetPauseAllowed(scene == ScenePlay && !ended);
        // Sound listens to what the frame changed; it changes nothing.
        sounds.listen(scene == ScenePlay, ended, field);
    }
}

bool StartUpGlobals()
{
    return StartUp(player, enemy1, enemy2, enemy3, enemy4, enemyManager, boss, playerShots, bossShots,
                   collision, title, endurance, result);
}

void SceneLoopGlobals()
{
    SceneLoop(player, enemy1, enemy2, enemy3, enemy4, enemyManager, boss, playerShots, bossShots, collision,
              title, endurance, result);
}

int RunGame()
{
    if (!StartUpGlobals())
        return 1;
    SceneLoopGlobals();
    return 0;
}
