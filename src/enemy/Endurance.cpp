/*
 * Keeps the base's endurance: checkBase takes a point for each living instance left of the base
 * line and destroys it, and draw lays the picture for the points lost over the gauge. PlayHasEnded
 * reads the same count.
 */
#include "enemy/Endurance.h"

#include "enemy/Enemy1.h"
#include "enemy/Enemy2.h"
#include "enemy/Enemy3.h"
#include "enemy/Enemy4.h"

constexpr int GaugeX = 24;
constexpr int GaugeY = 951;

void Endurance::load()
{
    gaugeImage = LoadImage("img/Endurance.png");
    lostImage[0] = LoadImage("img/LostEndurance1.png");
    lostImage[1] = LoadImage("img/LostEndurance2.png");
    lostImage[2] = LoadImage("img/LostEndurance3.png");
    lostImage[3] = LoadImage("img/LostEndurance4.png");
    lostImage[4] = LoadImage("img/LostEndurance5.png");
    lostImage[5] = LoadImage("img/LostEndurance6.png");
}

void Endurance::reset()
{
    endurance = EnduranceFull;
}

void Endurance::draw() const
{
    DrawImage(GaugeX, GaugeY, gaugeImage, true);
    // Below 0 (several enemies in at once) the gauge stays fully lost.
    if (endurance < EnduranceFull) {
        int lost = EnduranceFull - endurance;
        if (lost > EnduranceFull)
            lost = EnduranceFull;
        // One point lost picks lostImage[0]; the cap above keeps the index at EnduranceFull - 1 or
        // less.
        DrawImage(GaugeX, GaugeY, lostImage[lost - 1], true);
    }
}

template <class Squad>
static void CheckSquadAtBase(Endurance& base, Squad& squad)
{
    for (int i = 0; i < Squad::Count; i++) {
        if (squad.x[i] < BaseLineX && squad.hp[i] > 0) {
            base.endurance -= 1;
            SquadDestroy(squad, i);
        }
    }
}

// The squads are taken in turn without stopping at 0, so one point left and three arrivals give
// -2.
void Endurance::checkBase(Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4)
{
    CheckSquadAtBase(*this, enemy1);
    CheckSquadAtBase(*this, enemy2);
    CheckSquadAtBase(*this, enemy3);
    CheckSquadAtBase(*this, enemy4);
}
