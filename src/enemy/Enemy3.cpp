#include "enemy/Enemy3.h"

void Enemy3::load()
{
    SquadLoad(*this);
}
void Enemy3::reset(int i)
{
    SquadReset(*this, i);
}
void Enemy3::turn()
{
    SquadTurn(*this);
}
void Enemy3::draw() const
{
    SquadDraw(*this);
}
void flash(Enemy3& squad)
{
    SquadFlash(squad);
}

// The vertical step first; the new y then decides the horizontal one, so
// an instance landing exactly on the drift line still drifts right.
void Enemy3::move(int i)
{
    const float step = static_cast<float>(speed);
    if (dir[i] == DirDown)
        SquadShift(*this, i, 0.0f, step);
    if (dir[i] == DirUp)
        SquadShift(*this, i, 0.0f, -step);
    if (y[i] <= DriftLine)
        SquadShift(*this, i, HalfOf(speed), 0.0f);
    else
        SquadShift(*this, i, -step, 0.0f);
}
