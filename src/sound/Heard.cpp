#include "sound/Heard.h"

#include "boss/Boss.h"
#include "enemy/EnemyManager.h"
#include "enemy/Endurance.h"
#include "player/Player.h"
#include "player/PlayerShot.h"

namespace {

template <class Squad>
int* HearSquad(const Squad& squad, int* hp)
{
    for (int i = 0; i < Squad::Count; i++)
        *hp++ = squad.hp[i];
    return hp;
}

}  // namespace

Heard Hear(bool playing, bool ended, const Player& player, const Enemy1& enemy1, const Enemy2& enemy2,
           const Enemy3& enemy3, const Enemy4& enemy4, const EnemyManager& enemyManager, const Boss& boss,
           const BossShot (&bossShots)[BossShotSlots], const Endurance& endurance)
{
    Heard heard{};
    heard.playing = playing;
    heard.ended = ended;
    heard.won = ended && boss.hp <= 0 && player.life > 0 && endurance.endurance > 0;
    heard.life = player.life;
    heard.endurance = endurance.endurance;
    heard.fireWait = player.fireWait;
    heard.shotKind = -1;
    for (int k = 0; k < ShotKindCount; k++)
        if (player.image == player.*ShotKinds[k].mode)
            heard.shotKind = k;
    int* hp = heard.hp;
    hp = HearSquad(enemy1, hp);
    hp = HearSquad(enemy2, hp);
    hp = HearSquad(enemy3, hp);
    HearSquad(enemy4, hp);
    heard.bossHp = boss.hp;
    heard.warningCount = enemyManager.warningCount;
    // Boss shots fly only while the boss holds its column; shots fired
    // before it arrives wait unseen, and are heard when they set off.
    const bool bossHolds = boss.x == BossHoldX;
    for (int i = 0; i < BossShotSlots; i++) {
        heard.bossShotFlying[i] = bossHolds && bossShots[i].active == 1;
        heard.bossShotX[i] = bossShots[i].x;
    }
    return heard;
}
