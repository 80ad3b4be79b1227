// A game in play with chosen picture sizes for the squads and the boss.
#pragma once

#include <string>
#include <vector>

#include "GameFixture.h"
#include "support/Place.h"

// A picture's width and height.
struct PictureSize {
    int width, height;
};

class EnemyTest : public GameTest {
protected:
    using Size = PictureSize;

    // A fresh game up to (not including) its first play frame, with every
    // squad picture at `squad` and the boss pictures at `bossSize`.
    void startWith(Size squad = {60, 60}, Size bossSize = {400, 200})
    {
        GameTest::SetUp();
        for (const char* n : {"1", "2", "3", "4"}) {
            kit.sizes[std::string("img/Enemy") + n + ".png"] = {squad.width, squad.height};
            kit.sizes[std::string("img/Enemy") + n + "Damaged.png"] = {squad.width, squad.height};
        }
        kit.sizes["img/Boss.png"] = {bossSize.width, bossSize.height};
        kit.sizes["img/BossDamaged.png"] = {bossSize.width, bossSize.height};
        startPlay();
    }

    // Destroys every squad instance, so that long runs keep play going
    // (nothing reaches the base or the ship) and draw only the boss.
    void destroySquads()
    {
        for (int& hp : enemy1.hp)
            hp = 0;
        for (int& hp : enemy2.hp)
            hp = 0;
        for (int& hp : enemy3.hp)
            hp = 0;
        for (int& hp : enemy4.hp)
            hp = 0;
    }

    // Sets the total that the next update sums (all on squad 2's count).
    void setKills(int total)
    {
        enemy1.kills = 0;
        enemy2.kills = total;
        enemy3.kills = 0;
        enemy4.kills = 0;
    }

    // What a shot does to an instance that it hits.
    template <class Squad>
    static void hit(Squad& squad, int i, int hpLeft)
    {
        squad.damaged[i] = true;
        squad.flash[i] = 0;
        squad.hp[i] = hpLeft;
    }

    void frames(int count)
    {
        for (int k = 0; k < count; k++)
            frame();
    }
};
