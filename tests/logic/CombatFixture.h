// Play scenes set up for the combat rules: a running game whose field the
// test arranges by hand (instances, shots, the boss) before it lets the
// real scene loop run.
#pragma once

#include "GameFixture.h"

class CombatTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Sizes that keep the arithmetic readable: squads 64 x 64 (radius
        // 29), a boss 300 high (radius 147), boss shots 24 x 24.
        kit.sizes["img/Boss.png"] = {420, 300};
        kit.sizes["img/BossShot.png"] = {24, 24};
        startPlay();
    }

    // Takes every squad instance out of play, so only what a test places
    // can hit or be hit. Kill counts stay as they are.
    void clearField()
    {
        clearSquad(enemy1);
        clearSquad(enemy2);
        clearSquad(enemy3);
        clearSquad(enemy4);
    }

    template <class Squad>
    static void clearSquad(Squad& squad)
    {
        for (int i = 0; i < Squad::Count; i++)
            squad.hp[i] = 0;
    }

    // Puts instance i, alive, with its centre on (x, y).
    template <class Squad>
    static void place(Squad& squad, int i, float x, float y, int hp = Squad::StartHp)
    {
        squad.x[i] = x;
        squad.y[i] = y;
        squad.hit[i].cx = x;
        squad.hit[i].cy = y;
        squad.hp[i] = hp;
    }

    // Puts a player shot of the given kind in flight with its top-left
    // corner on (x, y).
    static PlayerShot& shoot(int slot, ImageHandle PlayerShot::*kind, float x, float y)
    {
        PlayerShot& shot = playerShots[slot];
        shot.image = shot.*kind;
        shot.x = x;
        shot.y = y;
        shot.hit.cx = x + 22.0f;
        shot.hit.cy = y + 16.0f;
        shot.active = 1;
        return shot;
    }

    // The boss, settled (or not) at its hold column with the top of its
    // picture at y. It stays there while the kill count is below 25.
    static void holdBoss(float y, int settle = 31)
    {
        boss.x = 1200.0f;
        boss.y = y;
        boss.hit.cx = 1400.0f;
        boss.hit.cy = y + static_cast<float>(boss.height) / 2.0f;
        boss.settle = settle;
    }

    // Puts a boss shot in flight with its centre on (x, y).
    static BossShot& bossShoot(int slot, float x, float y)
    {
        BossShot& shot = bossShots[slot];
        shot.x = x;
        shot.y = y;
        shot.hit.cx = x;
        shot.hit.cy = y;
        shot.active = 1;
        return shot;
    }

    // Slot numbers in flight, lowest first.
    static std::vector<int> activePlayerShots()
    {
        std::vector<int> out;
        for (int i = 0; i < PlayerShotSlots; i++)
            if (playerShots[i].active == 1)
                out.push_back(i);
        return out;
    }
    static std::vector<int> activeBossShots()
    {
        std::vector<int> out;
        for (int i = 0; i < BossShotSlots; i++)
            if (bossShots[i].active == 1)
                out.push_back(i);
        return out;
    }
};
