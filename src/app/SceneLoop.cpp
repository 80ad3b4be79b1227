#include "app/Game.h"
#include "platform/Kit.h"

void StartUp(Player& player,
             Enemy1& enemy1,
             Enemy2& enemy2,
             Enemy3& enemy3,
             Enemy4& enemy4,
             EnemyManager& enemyManager,
             Boss& boss,
             Title& title,
             Result& result)
{
    SetWindowed(true);
    InitKit();
    SetDrawTargetBack();
    SetScreenMode(1920, 1080, 32, 60);

    player.load();
    enemyManager.load(enemy1, enemy2, enemy3, enemy4, boss);
    title.load();
    hud.load();
    map.load();
    result.load();
}

void StepSceneInit(Player& player,
                   Enemy1& enemy1,
                   Enemy2& enemy2,
                   Enemy3& enemy3,
                   Enemy4& enemy4,
                   EnemyManager& enemyManager,
                   Boss& boss,
                   Title& title,
                   Result& result)
{
    player.reset();
    enemyManager.reset(enemy1, enemy2, enemy3, enemy4, boss);
    title.reset();
    map.reset();
    hud.reset();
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

bool PlayHasEnded(const Player& player,
                  const Boss& boss)
{
    return player.life <= 0 || boss.hp <= 0;
}

void StepScenePlay(Player& player,
                   Enemy1& enemy1,
                   Enemy2& enemy2,
                   Enemy3& enemy3,
                   Enemy4& enemy4,
                   EnemyManager& enemyManager,
                   Boss& boss,
                   Result& result)
{
    // 1-6: draw the field as the last frame's updates left it.
    ClearScreen();
    map.draw();
    player.draw(hud);
    // 5: the boss, the squads, the progress bar and the warning
    enemyManager.draw(enemy1, enemy2, enemy3, enemy4, boss);

    // 7: updates while play runs; the result over the frozen field after.
    if (!PlayHasEnded(player, boss)) {
        // a: the ship
        player.move(MoveFactor);
        player.selectMode();
        player.clamp();
        // b: kills, releases, the squads' and the boss's moves and flashes
        enemyManager.update(enemy1, enemy2, enemy3, enemy4, boss);
        // g: the backdrop
        map.scroll();
    } else {
        // The result slides in over the frozen field.
        result.slide();
        result.draw();
    }

    // 8: show the frame; Esc leaves play for a fresh game.
    FlipScreen();
    if (IsKeyDown(Key::Esc))
        scene = SceneInit;
}

void SceneLoop(Player& player,
               Enemy1& enemy1,
               Enemy2& enemy2,
               Enemy3& enemy3,
               Enemy4& enemy4,
               EnemyManager& enemyManager,
               Boss& boss,
               Title& title,
               Result& result)
{
    while (PumpMessages() == 0) {
        switch (scene) {
        case SceneInit:
            StepSceneInit(player,
                          enemy1,
                          enemy2,
                          enemy3,
                          enemy4,
                          enemyManager,
                          boss,
                          title,
                          result);
            break;
        case SceneTitle:
            StepSceneTitle(title);
            break;
        case ScenePlay:
            StepScenePlay(player,
                          enemy1,
                          enemy2,
                          enemy3,
                          enemy4,
                          enemyManager,
                          boss,
                          result);
            break;
        default:
            break;
        }
    }
}

void RunGame()
{
    StartUp(player,
            enemy1,
            enemy2,
            enemy3,
            enemy4,
            enemyManager,
            boss,
            title,
            result);
    SceneLoop(player,
              enemy1,
              enemy2,
              enemy3,
              enemy4,
              enemyManager,
              boss,
              title,
              result);
}
