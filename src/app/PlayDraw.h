// The play frame's draw steps as one list, in drawing order: each draws
// over the ones before it. The play step runs them before any update, so a
// frame shows the field as the last updates left it; the benchmark's
// breakdown times the same list step by step.
//
// Drawing moves some state on, by design: every squad draw turns its
// squad's spin angle, the backdrop's layer copies wrap as they are drawn
// (the title's too), and the warning counts the frames it has been drawn
// in. So the draws run once per frame, frozen field or not.
#pragma once

#include "app/Game.h"
#include "screen/PlayField.h"

struct PlayDrawStep {
    const char* name;  // what it draws
    void (*draw)(const PlayField& f);
};

inline constexpr PlayDrawStep PlayDrawSteps[] = {
    // 1: a clean back buffer
    {"clear", [](const PlayField&) { ClearScreen(); }},
    // 2: the backdrop, under everything else
    {"backdrop", [](const PlayField&) { map.draw(); }},
    // 3: the status icons and the ship
    {"ship and icons", [](const PlayField& f) { f.player.draw(hud); }},
    // 4: the base's gauge
    {"endurance gauge", [](const PlayField& f) { f.endurance.draw(); }},
    // 5: the boss, the squads, the progress bar and the warning
    {"boss, squads, bar, warning",
     [](const PlayField& f) { f.enemyManager.draw(f.enemy1, f.enemy2, f.enemy3, f.enemy4, f.boss); }},
    // 6: the shots, slot by slot; the boss's only once it holds its column
    {"shots",
     [](const PlayField& f) {
         static_assert(PlayerShotSlots == BossShotSlots, "one loop walks both shot arrays");
         for (int i = 0; i < PlayerShotSlots; i++) {
             f.playerShots[i].draw();
             if (BossHoldsItsColumn(f.boss))
                 f.bossShots[i].draw();
         }
     }},
};
