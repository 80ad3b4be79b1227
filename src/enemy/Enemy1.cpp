/*
 * Binds squad 1 to the shared squad steps and adds its diagonal move, which only reads dir; turn
 * sets it at the lane's edges.
 */
#include "enemy/Enemy1.h"

void Enemy1::load()
{
    SquadLoad(*this);
}
void Enemy1::reset(int i)
{
    SquadReset(*this, i);
}
void Enemy1::turn()
{
    SquadTurn(*this);
}
void Enemy1::draw() const
{
    SquadDraw(*this);
}
void flash(Enemy1& squad)
{
    SquadFlash(squad);
}

// Half a step left, a whole step up or down.
void Enemy1::move(int i)
{
    const float step = static_cast<float>(speed);
    SquadShift(*this, i, -HalfOf(speed), 0.0f);
    if (dir[i] == DirDown)
        SquadShift(*this, i, 0.0f, step);
    if (dir[i] == DirUp)
        SquadShift(*this, i, 0.0f, -step);
}
