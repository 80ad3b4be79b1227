#include "sound/Cues.h"

namespace {

void Cue(Cues& cues, Effect effect)
{
    cues.effect[static_cast<int>(effect)] = true;
}

// A shot leaves the ship in the frame that sets the cooldown: it is only
// ever set from 0, and by a shot.
bool Fired(const Heard& before, const Heard& now)
{
    return before.fireWait == 0 && now.fireWait > 0;
}

// A boss shot sets off when its slot starts to fly, or flies again from
// the boss after the slot was freed and fired anew in one frame (while play
// runs, a flying shot only ever moves left).
bool BossShotSetOff(const Heard& before, const Heard& now, int i)
{
    if (!now.bossShotFlying[i])
        return false;
    return !before.bossShotFlying[i] || now.bossShotX[i] >= before.bossShotX[i];
}

}  // namespace

Cues CuesBetween(const Heard& before, const Heard& now)
{
    Cues cues{};
    if (!now.playing)
        return cues;
    if (!before.playing) {
        Cue(cues, Effect::GameStart);
        return cues;
    }
    // Once play has ended nothing on the field moves: a frame of the result
    // screen holds no event, however its frozen state compares.
    if (before.ended)
        return cues;

    if (Fired(before, now) && now.shotKind >= 0)
        Cue(cues, ShotEffects[now.shotKind]);
    // Every instance by its hit points: a shot lowers them and the kill is
    // counted a frame later, ramming and the base take them to 0 and count
    // at once; by hit points each destruction is heard exactly once.
    for (int i = 0; i < SquadInstances; i++) {
        if (now.hp[i] >= before.hp[i])
            continue;
        if (before.hp[i] > 0 && now.hp[i] <= 0)
            Cue(cues, Effect::EnemyDestroyed);
        else if (now.hp[i] > 0)
            Cue(cues, Effect::EnemyHit);
    }
    if (now.life < before.life)
        Cue(cues, Effect::ShipHit);
    if (now.endurance < before.endurance)
        Cue(cues, Effect::BaseHit);
    if (before.warningCount == 0 && now.warningCount > 0)
        Cue(cues, Effect::Warning);
    if (now.bossHp < before.bossHp)
        Cue(cues, before.bossHp > 0 && now.bossHp <= 0 ? Effect::BossDestroyed : Effect::BossHit);
    for (int i = 0; i < BossShotSlots; i++)
        if (BossShotSetOff(before, now, i))
            Cue(cues, Effect::BossShot);
    return cues;
}

Theme ThemeFor(const Heard& now)
{
    if (!now.playing)
        return Theme::Title;
    if (now.ended)
        return now.won ? Theme::Won : Theme::Lost;
    return now.warningCount > 0 ? Theme::Boss : Theme::Play;
}
