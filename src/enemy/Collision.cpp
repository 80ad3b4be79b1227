#include "enemy/Collision.h"

#include "boss/Boss.h"
#include "common/Half.h"
#include "enemy/Enemy1.h"
#include "enemy/Enemy2.h"
#include "enemy/Enemy3.h"
#include "enemy/Enemy4.h"
#include "player/Player.h"

// Where a fired shot starts, from the ship's top-left corner: the shot's
// picture at the ship's nose, and the left and top edges of its hit circle,
// whose centre lies a radius further in (22 right of and 16 below the
// picture's corner, as the shot keeps it).
constexpr float ShotStartX = 88.0f;
constexpr float ShotStartY = 16.0f;
constexpr float ShotHitLeft = 100.0f;
constexpr float ShotHitTop = 22.0f;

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
            shot.x = ShotStartX + player.x;
            shot.hit.cx = (ShotHitLeft + player.x) + shot.hit.r;
            shot.y = ShotStartY + player.y;
            shot.hit.cy = (ShotHitTop + player.y) + shot.hit.r;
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

void Collision::checkContact(Player& player, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4)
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
