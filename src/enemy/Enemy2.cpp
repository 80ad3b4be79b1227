/*
 * Hands squad 2's steps to the shared templates; its move shifts x alone, so y stays as reset set
 * it.
 */
#include "enemy/Enemy2.h"

void Enemy2::load()
{
    SquadLoad(*this);
}
void Enemy2::reset(int i)
{
    SquadReset(*this, i);
}
void Enemy2::draw() const
{
    SquadDraw(*this);
}
void flash(Enemy2& squad)
{
    SquadFlash(squad);
}

void Enemy2::move(int i)
{
    SquadShift(*this, i, -static_cast<float>(speed), 0.0f);
}
