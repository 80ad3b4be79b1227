#include "enemy/Enemy4.h"

void Enemy4::load()
{
    SquadLoad(*this);
}
void Enemy4::reset(int i)
{
    SquadReset(*this, i);
}
void Enemy4::clamp()
{
    SquadClamp(*this);
}
void Enemy4::draw() const
{
    SquadDraw(*this);
}
void flash(Enemy4& squad)
{
    SquadFlash(squad);
}

// Straight left; only a dodge and the clamp change y.
void Enemy4::move(int i)
{
    SquadShift(*this, i, -static_cast<float>(speed), 0.0f);
}
