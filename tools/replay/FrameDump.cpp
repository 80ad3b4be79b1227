/*
 * Prints the global game records as one JSON object on a single line, straight to the stream in
 * small pieces. The pieces are valid JSON only together and in this order, since the first opens
 * the object and the last closes it. The helpers turn pictures into a mode number or a shot name
 * and write one squad as an array.
 */
#include "FrameDump.h"

#include "app/Game.h"

namespace {

// The ship's weapon mode is its picture: numbered from 1 by the row of
// ShotKinds that fires it, 0 for none.
int ModeOf(const Player& p)
{
    // The first matching row wins: a match at k = 1 gives mode 2.
    for (int k = 0; k < ShotKindCount; k++)
        if (p.image == p.*ShotKinds[k].mode)
            return k + 1;
    return 0;
}

// A shot's kind is its picture, one of the slot's own.
const char* KindOf(const PlayerShot& shot)
{
    // The name goes between JSON quotes unescaped, so names in the table must hold no quote or
    // backslash.
    for (const ShotKind& kind : ShotKinds)
        if (shot.image == shot.*kind.image)
            return kind.name;
    return "unknown";
}

template <class Squad>
void WriteSquad(FILE* out, const Squad& squad)
{
    std::fputc('[', out);
    // Every member is written whatever its hp, so an array position is always the member's index.
    for (int i = 0; i < Squad::Count; i++)
        std::fprintf(out, "%s{\"x\":%.9g,\"y\":%.9g,\"hp\":%d}", i ? "," : "",
                     static_cast<double>(squad.x[i]), static_cast<double>(squad.y[i]), squad.hp[i]);
    std::fputc(']', out);
}

}  // namespace

void WriteFrameLine(FILE* out, long frame)
{
    std::fprintf(out, "{\"frame\":%ld,\"scene\":%d", frame, scene);
    std::fprintf(out, ",\"player\":{\"x\":%.9g,\"y\":%.9g,\"life\":%d,\"mode\":%d,\"fireWait\":%d}",
                 static_cast<double>(player.x), static_cast<double>(player.y), player.life, ModeOf(player),
                 player.fireWait);
    std::fprintf(out, ",\"kills\":%d,\"squadKills\":[%d,%d,%d,%d]", enemyManager.kills, enemy1.kills,
                 enemy2.kills, enemy3.kills, enemy4.kills);
    std::fprintf(out, ",\"endurance\":%d", endurance.endurance);
    std::fprintf(out, ",\"boss\":{\"x\":%.9g,\"y\":%.9g,\"hp\":%d,\"settle\":%d,\"damaged\":%s}",
                 static_cast<double>(boss.x), static_cast<double>(boss.y), boss.hp, boss.settle,
                 boss.damaged ? "true" : "false");

    std::fputs(",\"enemies\":[", out);
    WriteSquad(out, enemy1);
    std::fputc(',', out);
    WriteSquad(out, enemy2);
    std::fputc(',', out);
    WriteSquad(out, enemy3);
    std::fputc(',', out);
    WriteSquad(out, enemy4);
    std::fputc(']', out);

    std::fputs(",\"playerShots\":[", out);
    // The comma can't depend on i as in WriteSquad, because slots are skipped: with only 2 and 5
    // active, slot 2 must come without one.
    bool first = true;
    for (int i = 0; i < PlayerShotSlots; i++) {
        const PlayerShot& shot = playerShots[i];
        if (shot.active != 1)
            continue;
        std::fprintf(out, "%s{\"slot\":%d,\"x\":%.9g,\"y\":%.9g,\"kind\":\"%s\"}", first ? "" : ",", i,
                     static_cast<double>(shot.x), static_cast<double>(shot.y), KindOf(shot));
        first = false;
    }
    std::fputc(']', out);

    std::fputs(",\"bossShots\":[", out);
    // Without this reset, a written player shot would put a comma before the first boss shot.
    first = true;
    for (int i = 0; i < BossShotSlots; i++) {
        const BossShot& shot = bossShots[i];
        if (shot.active != 1)
            continue;
        std::fprintf(out, "%s{\"slot\":%d,\"x\":%.9g,\"y\":%.9g}", first ? "" : ",", i,
                     static_cast<double>(shot.x), static_cast<double>(shot.y));
        first = false;
    }
    std::fputc(']', out);

    std::fprintf(out, ",\"resultX\":%.9g}\n", static_cast<double>(result.x));
}
