#include "app/Game.h"
#include "platform/Kit.h"

void StartUp(Player& player,
             Title& title)
{
    SetWindowed(true);
    InitKit();
    SetDrawTargetBack();
    SetScreenMode(1920, 1080, 32, 60);

    player.load();
    title.load();
    hud.load();
    map.load();
}

void StepSceneInit(Player& player,
                   Title& title)
{
    player.reset();
    title.reset();
    map.reset();
    hud.reset();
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

bool PlayHasEnded(const Player& player)
{
    return player.life <= 0;
}

void StepScenePlay(Player& player)
{
    // 1-6: draw the field as the last frame's updates left it.
    ClearScreen();
    map.draw();
    player.draw(hud);

    // 7: updates while play runs; the result over the frozen field after.
    if (!PlayHasEnded(player)) {
        // a: the ship
        player.move(MoveFactor);
        player.selectMode();
        player.clamp();
        // g: the backdrop
        map.scroll();
    }

    // 8: show the frame; Esc leaves play for a fresh game.
    FlipScreen();
    if (IsKeyDown(Key::Esc))
        scene = SceneInit;
}

void SceneLoop(Player& player,
               Title& title)
{
    while (PumpMessages() == 0) {
        switch (scene) {
        case SceneInit:
            StepSceneInit(player,
                          title);
            break;
        case SceneTitle:
            StepSceneTitle(title);
            break;
        case ScenePlay:
            StepScenePlay(player);
            break;
        default:
            break;
        }
    }
}

void RunGame()
{
    StartUp(player,
            title);
    SceneLoop(player,
              title);
}
