/*
 * Builds a crowded play state on the global records and returns a copy of it.
 * PlayIntoHeaviestField resets the records and steps the title and play, then ArrangeHeaviestField
 * overwrites positions and counters before the save. StartUpGlobals must have run first, since the
 * boss's reset reads its size from a loaded picture.
 */
#include "HeaviestField.h"

#include <algorithm>

#include "platform/Kit.h"
#include "support/Place.h"

namespace {

// Every instance of a squad alive and on screen, spread over the lane; every
// fourth shows its damaged picture.
template <class Squad>
void SpreadOnScreen(Squad& squad, int& n)
{
    const float half = static_cast<float>(squad.height) / 2.0f;
    const int span = LaneBottom - LaneTop - squad.height;
    for (int i = 0; i < Squad::Count; i++, n++) {
        // n runs on across the squads, so enemy2 starts at n = 7 with x = 260 + 469 = 729; max
        // keeps the modulus positive when a picture fills the lane.
        place(squad, i, 260.0f + static_cast<float>((n * 67) % 1560),
              LaneTop + half + static_cast<float>((n * 137) % std::max(span, 1)));
        squad.damaged[i] = n % 4 == 0;
        squad.flash[i] = 0;
    }
}

}  // namespace

void ArrangeHeaviestField()
{
    enemy1.kills = BossPhaseKills;
    enemy2.kills = enemy3.kills = enemy4.kills = 0;
    enemyManager.kills = BossPhaseKills;
    enemyManager.warningCount = 5;

    holdBoss(330.0f, BossSettleSteps + 1);
    boss.hp = BossStartHp;

    int n = 0;
    SpreadOnScreen(enemy1, n);
    SpreadOnScreen(enemy2, n);
    SpreadOnScreen(enemy3, n);
    SpreadOnScreen(enemy4, n);

    for (int i = 0; i < PlayerShotSlots; i++) {
        static constexpr ImageHandle PlayerShot::*kinds[3] = {
            &PlayerShot::rapidImage, &PlayerShot::penetrateImage, &PlayerShot::missileImage};
        shoot(i, kinds[i % 3], 330.0f + static_cast<float>(i * 51),
              170.0f + static_cast<float>((i * 97) % 720));
    }
    for (int i = 0; i < BossShotSlots; i++)
        bossShoot(i, 110.0f + static_cast<float>(i * 36), 180.0f + static_cast<float>((i * 53) % 700));

    // One, not zero: at zero PlayHasEnded turns true and the frame skips its updates for the
    // result.
    player.life = 1;
    player.image = player.modeImage2;
    endurance.endurance = 1;
}

GameRecords PlayIntoHeaviestField()
{
    PumpMessages();
    StepSceneInit(globalField, title, result);
    for (int i = 0; i < 10; i++) {
        PumpMessages();
        StepSceneTitle(title);
    }
    // The title step enters play only on Enter, so the scene is set directly.
    scene = ScenePlay;
    for (int i = 0; i < 30; i++) {
        PumpMessages();
        StepScenePlay(globalField, collision, result);
    }
    ArrangeHeaviestField();
    GameRecords field;
    SaveGameRecords(&field);
    return field;
}
