#include "enemy/EnemyManager.h"

void EnemyManager::load(Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4, Boss& boss)
{
    warningImage = LoadImage("img/Warning.png");
    enemy1.load();
    enemy2.load();
    enemy3.load();
    enemy4.load();
    boss.load();
}

// Instance 0 of each squad first: it sets the fields the others use.
void EnemyManager::reset(Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4, Boss& boss)
{
    warningX = 0;
    warningY = 0;
    warningCount = 0;
    for (int i = 0; i < Enemy1::Count; i++)
        enemy1.reset(i);
    for (int i = 0; i < Enemy2::Count; i++)
        enemy2.reset(i);
    for (int i = 0; i < Enemy3::Count; i++)
        enemy3.reset(i);
    for (int i = 0; i < Enemy4::Count; i++)
        enemy4.reset(i);
    kills = 0;
    boss.reset();
}

namespace {
void MoveInstance(const SquadInstance& s, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4)
{
    switch (s.squad) {
    case SquadId::Enemy1:
        enemy1.move(s.i);
        break;
    case SquadId::Enemy2:
        enemy2.move(s.i);
        break;
    case SquadId::Enemy3:
        enemy3.move(s.i);
        break;
    case SquadId::Enemy4:
        enemy4.move(s.i);
        break;
    }
}
}  // namespace

void EnemyManager::update(Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4, Boss& boss)
{
    // The total as the previous frame left the squads' counts: kills
    // counted later in this frame enter it in the next update.
    kills = enemy1.kills + enemy2.kills + enemy3.kills + enemy4.kills;

    // Released instances move for the rest of the game, destroyed or not.
    for (const ReleaseRow& row : ReleaseTable) {
        if (kills < row.threshold)
            continue;
        for (int k = 0; k < row.count; k++)
            MoveInstance(row.released[k], enemy1, enemy2, enemy3, enemy4);
    }

    // Bounds and flashes run on every instance, released or not.
    enemy1.turn();
    flash(enemy1);
    flash(enemy2);
    enemy3.turn();
    flash(enemy3);
    enemy4.clamp();
    flash(enemy4);

    if (kills >= BossPhaseKills)
        boss.move();
    boss.turn();
    flash(boss);
}

void EnemyManager::draw(const Enemy1& enemy1, const Enemy2& enemy2, const Enemy3& enemy3,
                        const Enemy4& enemy4, const Boss& boss)
{
    // The boss first, so the squads fly over it.
    boss.draw();
    enemy1.draw();
    enemy2.draw();
    enemy3.draw();
    enemy4.draw();

    if (kills < BossPhaseKills) {
        FillBox(BarLeft, BarTop, BarLeft + kills * BarPerKill, BarBottom, MakeColor(245, 245, 0), true);
        return;
    }

    FillBox(BarLeft, BarTop, BarLeft + boss.hp * BarPerBossHp, BarBottom, MakeColor(245, 0, 0), true);
    // Counts draw steps, so it runs on under the result screen too.
    warningCount += 1;
    if (warningCount <= WarningFirstShowEnd)
        DrawImage(warningX, warningY, warningImage, true);
    if (WarningSecondShowStart <= warningCount && warningCount <= WarningSecondShowEnd)
        DrawImage(warningX, warningY, warningImage, true);
}
