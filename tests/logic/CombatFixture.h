// Play scenes set up for the combat rules: a running game whose field the
// test arranges by hand (instances, shots, the boss) before it lets the
// real scene loop run.
#pragma once

#include "GameFixture.h"
#include "support/Place.h"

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
