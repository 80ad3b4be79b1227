// The enemy manager: sums the squads' kills, releases their instances in
// stages by that total (the wave schedule), runs every squad and boss step
// in order, and draws the progress bar and the boss warning.
#pragma once

#include "boss/Boss.h"
#include "enemy/Enemy1.h"
#include "enemy/Enemy2.h"
#include "enemy/Enemy3.h"
#include "enemy/Enemy4.h"
#include "platform/Kit.h"

struct EnemyManager {
    int kills;  // the squads' kills summed at the start of each update
    ImageHandle warningImage;
    int warningX;  // top-left corner of the warning picture
    int warningY;
    int warningCount;  // draw steps since the boss phase began

    void load(Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4, Boss& boss);
    void reset(Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4, Boss& boss);
    void update(Enemy1& enemy1, Enemy2& enemy2, Enemy3& enemy3, Enemy4& enemy4, Boss& boss);
    void draw(const Enemy1& enemy1, const Enemy2& enemy2, const Enemy3& enemy3, const Enemy4& enemy4,
              const Boss& boss);
};

// The boss phase: every update from this total on moves the boss, and the
// bar shows the boss's hit points.
constexpr int BossPhaseKills = 25;

// --- the wave schedule ---

enum class SquadId { Enemy1, Enemy2, Enemy3, Enemy4 };

struct SquadInstance {
    SquadId squad;
    int i;
};

// From the first update whose total reaches `threshold`, the row's
// instances are moved in every update, in the listed order.
struct ReleaseRow {
    int threshold;
    int count;
    SquadInstance released[4];
};

constexpr ReleaseRow ReleaseTable[] = {
    {0, 4, {{SquadId::Enemy1, 6}, {SquadId::Enemy2, 0}, {SquadId::Enemy2, 1}, {SquadId::Enemy2, 2}}},
    {2, 3, {{SquadId::Enemy1, 0}, {SquadId::Enemy3, 0}, {SquadId::Enemy3, 1}}},
    {4, 3, {{SquadId::Enemy1, 1}, {SquadId::Enemy1, 2}, {SquadId::Enemy4, 0}}},
    {6, 3, {{SquadId::Enemy2, 3}, {SquadId::Enemy2, 4}, {SquadId::Enemy2, 5}}},
    {10, 4, {{SquadId::Enemy3, 2}, {SquadId::Enemy3, 3}, {SquadId::Enemy4, 1}, {SquadId::Enemy4, 2}}},
    {15, 4, {{SquadId::Enemy1, 4}, {SquadId::Enemy1, 5}, {SquadId::Enemy2, 6}, {SquadId::Enemy2, 7}}},
    {20, 4, {{SquadId::Enemy1, 3}, {SquadId::Enemy3, 4}, {SquadId::Enemy4, 3}, {SquadId::Enemy4, 4}}},
};

// The schedule can never stall: each threshold is met by the kills of the
// instances released before it, and every instance is released once.
constexpr bool ReleaseTableIsSound()
{
    const int counts[4] = {Enemy1::Count, Enemy2::Count, Enemy3::Count, Enemy4::Count};
    int seen[4][8] = {};
    int releasedBefore = 0;
    int lastThreshold = -1;
    for (const ReleaseRow& row : ReleaseTable) {
        if (row.threshold <= lastThreshold || row.threshold > releasedBefore || row.count > 4)
            return false;
        lastThreshold = row.threshold;
        for (int k = 0; k < row.count; k++) {
            const SquadInstance& s = row.released[k];
            const int squad = static_cast<int>(s.squad);
            if (s.i < 0 || s.i >= counts[squad] || seen[squad][s.i]++ != 0)
                return false;
        }
        releasedBefore += row.count;
    }
    return releasedBefore == Enemy1::Count + Enemy2::Count + Enemy3::Count + Enemy4::Count;
}
static_assert(ReleaseTableIsSound());
static_assert(Enemy1::Count + Enemy2::Count + Enemy3::Count + Enemy4::Count >= BossPhaseKills,
              "every instance killed reaches the boss phase");

// --- the progress bar ---

constexpr int BarLeft = 585;
constexpr int BarTop = 100;
constexpr int BarBottom = 110;
constexpr int BarPerKill = 30;   // yellow bar, squad phase
constexpr int BarPerBossHp = 5;  // red bar, boss phase

// --- the warning blink, in boss-phase draw steps (inclusive) ---

constexpr int WarningFirstShowEnd = 20;
constexpr int WarningSecondShowStart = 30;
constexpr int WarningSecondShowEnd = 50;
