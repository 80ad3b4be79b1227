/*
 * Flattens the play field's records into one plain snapshot, to be compared with the one taken a
 * frame earlier. Hear lays the four squads end to end in a single hp array. An index therefore
 * means the same instance in both snapshots, so the squad order must stay fixed.
 */
#include "sound/Heard.h"

#include "boss/Boss.h"
#include "enemy/EnemyManager.h"
#include "enemy/Endurance.h"
#include "player/Player.h"
#include "player/PlayerShot.h"
#include "screen/PlayField.h"

namespace {

// Returns the slot after the last one written, where the next squad starts; the four counts add up
// to exactly SquadInstances.
template <class Squad>
int* HearSquad(const Squad& squad, int* hp)
{
    for (int i = 0; i < Squad::Count; i++)
        *hp++ = squad.hp[i];
    return hp;
}

}  // namespace

Heard Hear(bool playing, bool ended, const PlayField& field)
{
    const Player& player = field.player;
    const Boss& boss = field.boss;
    const Endurance& endurance = field.endurance;
    Heard heard{};
    heard.playing = playing;
    heard.ended = ended;
    heard.won = ended && boss.hp <= 0 && player.life > 0 && endurance.endurance > 0;
    heard.life = player.life;
    heard.endurance = endurance.endurance;
    heard.fireWait = player.fireWait;
    // Stays -1 when the ship's picture matches no mode, and then no shot effect is cued.
    heard.shotKind = -1;
    for (int k = 0; k < ShotKindCount; k++)
        if (player.image == player.*ShotKinds[k].mode)
            heard.shotKind = k;
    int* hp = heard.hp;
    hp = HearSquad(field.enemy1, hp);
    hp = HearSquad(field.enemy2, hp);
    hp = HearSquad(field.enemy3, hp);
    HearSquad(field.enemy4, hp);
    heard.bossHp = boss.hp;
    heard.warningCount = field.enemyManager.warningCount;
    // Boss shots fly only while the boss holds its column; shots fired
    // before it arrives wait unseen, and are heard when they set off.
    const bool bossHolds = boss.x == BossHoldX;
    for (int i = 0; i < BossShotSlots; i++) {
        const BossShot& shot = field.bossShots[i];
        heard.bossShotFlying[i] = bossHolds && shot.active == 1;
        heard.bossShotX[i] = shot.x;
    }
    return heard;
}
