#include "enemy/Collision.h"

#include "boss/Boss.h"
#include "common/Half.h"
#include "enemy/Enemy1.h"
#include "enemy/Enemy2.h"
#include "enemy/Enemy3.h"
#include "enemy/Enemy4.h"
#include "player/Player.h"

void Collision::firePlayerShot(Player& player, PlayerShot (&shots)[PlayerShotSlots])
{
    if (IsKeyDown(Key::Space) && player.fireWait == 0) {
        for (PlayerShot& shot : shots) {
            if (shot.active != 0)
                continue;
            for (const ShotKind& kind : ShotKinds) {
                if (player.image == player.*kind.mode) {
                    shot.image = shot.*kind.image;
                    player.fireWait = kind.fireWait;
                }
            }
            // Out of the ship's nose.
            shot.x = 88.0f + player.x;
            shot.hit.cx = (100.0f + player.x) + shot.hit.r;
            shot.y = 16.0f + player.y;
            shot.hit.cy = (22.0f + player.y) + shot.hit.r;
            shot.active = 1;
            break;
        }
    }
    // Counted down in the frame it is set, so a wait of 3 fires every 3rd
    // frame; with every slot busy it stays at 0 and the next free slot
    // fires at once.
    if (player.fireWait > 0)
        player.fireWait -= 1;
}

void Collision::fireBossShot(Boss& boss, BossShot (&shots)[BossShotSlots])
{
    if (boss.hp <= 0)
        return;
    // The count runs from the first frame of play, wherever the boss is.
    shots[0].fireCount += 1;
    if (shots[0].fireCount % BossFireInterval != 0)
        return;
    for (BossShot& shot : shots) {
        if (shot.active != 0)
            continue;
        // One shot-width into the boss picture, half a shot-height below
        // its middle.
        shot.x = boss.x + static_cast<float>(shot.width);
        shot.hit.cx = shot.x;
        shot.y = HalfOf(boss.height + shot.height) + boss.y;
        shot.hit.cy = shot.y;
        shot.active = 1;
        return;
    }
}

template <class Squad>
static void CheckSquadContact(Player& player, Squad& squad)
{
    for (int i = 0; i < Squad::Count; i++) {
        if (squad.hp[i] > 0 && CirclesTouch(player.hit, squad.hit[i])) {
            player.life -= 1;
            SquadDestroy(squad, i);
        }
    }
}

void Collision::checkContact(Player& player, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3,
                             Enemy4& enemy4)
{
    // Tested once: every instance touching the ship in this frame costs a
    // life, even past the last one.
    if (player.life <= 0)
        return;
    CheckSquadContact(player, enemy1);
    CheckSquadContact(player, enemy2);
    CheckSquadContact(player, enemy3);
    CheckSquadContact(player, enemy4);
}
