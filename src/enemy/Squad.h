// The model the four enemy squads share. A squad record (Enemy1..Enemy4)
// holds every instance of its kind in fixed arrays and supplies what
// differs: its counts and constants, its start table and its move rule.
// The steps written once here work on any squad through the common field
// names; each squad's member steps hand over to them.
#pragma once

#include "common/Half.h"
#include "common/HitCircle.h"
#include "common/Lane.h"
#include "platform/Kit.h"

// Every instance waits beyond the right edge of the screen.
constexpr float SquadStartX = 2020.0f;
// The lanes of random starts: the lane's top + RandomUpTo(700), plus half
// a picture.
constexpr int RandomLaneSpan = 700;

// A start direction (dir[i]) drawn as RandomUpTo(1) at every reset, which
// gives DirDown or DirUp.
constexpr int DirRandom = -1;
static_assert(DirDown == 0 && DirUp == 1, "RandomUpTo(1) draws one of the two directions");

// Where an instance's start y comes from.
enum class StartLane {
    At,          // the fixed y of the table
    LaneTop,     // 150 + h: the picture touches the top of the lane
    LaneBottom,  // 930 - h: the picture touches the bottom of the lane
    Random,      // a random lane, see RandomLaneSpan
};

struct SquadStart {
    float x;
    StartLane lane;
    float y;  // for StartLane::At
    int dir;  // DirDown, DirUp or DirRandom; ignored by squads without dir
};

template <class Squad>
concept SquadWithDir = requires(Squad& s)
{
    s.dir[0];
};

template <class Squad>
void SquadLoad(Squad& s)
{
    s.image = LoadImage(Squad::ImageFile);
    s.damagedImage = LoadImage(Squad::DamagedImageFile);
}

// Instance 0 sets the squad-wide fields that the other instances' resets
// use, so it must always be reset first. flash[i] is left alone: every hit
// sets it to 0 before it is counted again.
template <class Squad>
void SquadReset(Squad& s, int i)
{
    const SquadStart& start = Squad::Start[i];
    if (i == 0)
        s.speed = Squad::Speed;
    s.hp[i] = Squad::StartHp;
    if constexpr (SquadWithDir<Squad>)
        s.dir[i] = start.dir == DirRandom ? RandomUpTo(1) : start.dir;
    if (i == 0)
        GetImageSize(s.image, &s.width, &s.height);

    const float h = HalfOf(s.height);
    s.x[i] = start.x;
    switch (start.lane) {
    case StartLane::At:
        s.y[i] = start.y;
        break;
    case StartLane::LaneTop:
        s.y[i] = LaneTop + h;
        break;
    case StartLane::LaneBottom:
        s.y[i] = LaneBottom - h;
        break;
    case StartLane::Random:
        s.y[i] = static_cast<float>(RandomUpTo(RandomLaneSpan) + LaneTop) + h;
        break;
    }
    s.hit[i] = HitCircle{s.x[i], s.y[i], HalfOf(s.width) - 3.0f};
    s.damaged[i] = false;
    if (i == 0)
        s.kills = 0;
}

// Moves instance i and its hit circle together.
template <class Squad>
void SquadShift(Squad& s, int i, float dx, float dy)
{
    s.x[i] += dx;
    s.hit[i].cx += dx;
    s.y[i] += dy;
    s.hit[i].cy += dy;
}

// Sends instances that have crossed a bound back into the lane; the bounds
// keep the picture's centre half a picture inside it. The tests
// are strict and come after the move, so an instance may overshoot by one
// vertical step. Waiting and destroyed instances are turned too.
template <class Squad>
void SquadTurn(Squad& s)
{
    const float h = HalfOf(s.height);
    for (int i = 0; i < Squad::Count; i++) {
        if (s.y[i] < LaneTop + h)
            s.dir[i] = DirDown;
        if (s.y[i] > LaneBottom - h)
            s.dir[i] = DirUp;
    }
}

// Holds instances inside the lane.
template <class Squad>
void SquadClamp(Squad& s)
{
    const float h = HalfOf(s.height);
    for (int i = 0; i < Squad::Count; i++) {
        if (s.y[i] < LaneTop + h) {
            s.y[i] = LaneTop + h;
            s.hit[i].cy = s.y[i];
        }
        if (s.y[i] > LaneBottom - h) {
            s.y[i] = LaneBottom - h;
            s.hit[i].cy = s.y[i];
        }
    }
}

// Destroys instance i by ramming or at the base and counts its kill at
// once. The damaged mark goes too: a shot may have hit it earlier in the
// frame, and the flash step must not count the same kill again.
template <class Squad>
void SquadDestroy(Squad& s, int i)
{
    s.hp[i] = 0;
    s.kills += 1;
    s.damaged[i] = false;
}

// A hit sets damaged[i] and flash[i] = 0; the first flash step after it
// clears the damaged picture and counts the kill if the hit destroyed the
// instance, so each hit is seen exactly once.
template <class Squad>
void SquadFlash(Squad& s)
{
    for (int i = 0; i < Squad::Count; i++) {
        if (!s.damaged[i])
            continue;
        s.flash[i] += 1;
        if (s.flash[i] == 1)
            s.damaged[i] = false;
        if (s.hp[i] <= 0)
            s.kills += 1;
    }
}

// All living instances spin by the squad's one angle, which runs on from
// game to game.
template <class Squad>
void SquadDraw(const Squad& s)
{
    Squad::spinAngle += 0.04f;
    const int pictureX = static_cast<int>(HalfOf(s.width));
    const int pictureY = static_cast<int>(HalfOf(s.height));
    for (int i = 0; i < Squad::Count; i++) {
        if (s.hp[i] <= 0)
            continue;
        DrawImageRotated(static_cast<int>(s.x[i]), static_cast<int>(s.y[i]), pictureX, pictureY, 1.0,
                         static_cast<double>(Squad::spinAngle), s.damaged[i] ? s.damagedImage : s.image, true,
                         false, false);
    }
}
