#include "player/PlayerShot.h"

#include "boss/Boss.h"
#include "enemy/Enemy1.h"
#include "enemy/Enemy2.h"
#include "enemy/Enemy3.h"
#include "enemy/Enemy4.h"
#include "player/Player.h"

// The dodgers' sidestep: an instance moves out of a shot's way when the
// shot's left edge is just short of it and the two are roughly level, but
// not when it is already near the top or bottom of the lane.
constexpr float SidestepReach = 50.0f;
constexpr float SidestepLevel = 150.0f;
constexpr float SidestepTop = 210.0f;
constexpr float SidestepBottom = 870.0f;
constexpr int SidestepExtra = 20;  // added to the squad's speed

void PlayerShot::load()
{
    rapidImage = LoadImage("img/RapidShot.png");
    penetrateImage = LoadImage("img/PenetrateShot.png");
    missileImage = LoadImage("img/MissileShot.png");
}

void PlayerShot::reset()
{
    hit.r = PlayerShotRadius;
    image = rapidImage;
    active = 0;
}

void PlayerShot::draw() const
{
    if (active == 1)
        DrawImage(static_cast<int>(x), static_cast<int>(y), image, true);
}

// A hit on instance i of any squad: the damaged picture is due, the flash
// count restarts, and the kind takes its hit points and decides whether the
// shot goes on.
template <class Squad>
static void HitInstance(PlayerShot& shot, Squad& squad, int i)
{
    squad.damaged[i] = true;
    squad.flash[i] = 0;
    for (const ShotKind& kind : ShotKinds) {
        if (shot.image != shot.*kind.image)
            continue;
        if (kind.wipesInstance)
            squad.hp[i] = 0;
        else
            squad.hp[i] -= kind.instanceDamage;
        shot.active = kind.activeAfterHit;
    }
}

// Every living instance is tested, wherever it is; a shot that an earlier
// hit ended is still tested, so one shot can hit several instances.
template <class Squad>
static void HitSquad(PlayerShot& shot, Squad& squad)
{
    for (int i = 0; i < Squad::Count; i++) {
        if (squad.hp[i] > 0 && CirclesTouch(shot.hit, squad.hit[i]))
            HitInstance(shot, squad, i);
    }
}

// Moves a dodger instance up or down out of the shot's way.
static void Sidestep(const PlayerShot& shot, Enemy4& enemy4, int i)
{
    const float gap = enemy4.x[i] - shot.x;
    const bool near = 0.0f < gap && gap < SidestepReach;
    const bool level = shot.y - enemy4.y[i] < SidestepLevel && enemy4.y[i] - shot.y < SidestepLevel;
    const bool roomy = SidestepTop < enemy4.y[i] && enemy4.y[i] < SidestepBottom;
    if (!(near && level && roomy))
        return;

    const float step = static_cast<float>(enemy4.speed + SidestepExtra);
    if (shot.y >= enemy4.y[i])
        enemy4.y[i] -= step;  // the shot is level or below: go up
    else
        enemy4.y[i] += step;
    enemy4.hit[i].cy = enemy4.y[i];
}

void PlayerShot::update(Boss& boss, Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4)
{
    if (active != 1)
        return;

    for (const ShotKind& kind : ShotKinds) {
        if (image == this->*kind.image) {
            x += kind.speed;
            hit.cx += kind.speed;
        }
    }

    // A shot that leaves the field still hits in this update.
    if (x > PlayerShotFieldEnd)
        active = 0;

    // Once the boss is down nothing more is hit this frame.
    if (boss.hp < 1)
        return;

    // An unsettled boss lets shots pass through untouched.
    if (CirclesTouch(hit, boss.hit) && boss.settle >= BossSettleSteps) {
        boss.damaged = true;
        boss.flash = 0;
        for (const ShotKind& kind : ShotKinds) {
            if (image == this->*kind.image) {
                boss.hp -= kind.bossDamage;
                active = kind.activeAfterHit;
            }
        }
    }

    HitSquad(*this, enemy1);
    HitSquad(*this, enemy2);
    HitSquad(*this, enemy3);

    // Dodgers first try to step aside, then are tested where they now are.
    for (int i = 0; i < Enemy4::Count; i++) {
        if (enemy4.hp[i] <= 0)
            continue;
        Sidestep(*this, enemy4, i);
        if (CirclesTouch(hit, enemy4.hit[i]))
            HitInstance(*this, enemy4, i);
    }
}
