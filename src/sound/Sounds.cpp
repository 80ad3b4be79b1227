/*
 * Turns successive snapshots of the field into effects and music. Each listen call compares a new
 * snapshot with the stored one for effects, picks the theme from the new one alone, then stores
 * it. load must run first, as it sets that state.
 */
#include "sound/Sounds.h"

#include "sound/Cues.h"

Sounds sounds;

void Sounds::load()
{
    for (int e = 0; e < EffectCount; e++) {
        effect[e] = LoadSound(EffectFiles[e].file);
        // Lets an effect's first cue through: with a gap of 6, frame 1 gives 1 - (-6) = 7.
        lastPlayed[e] = -EffectFiles[e].minGapFrames;
    }
    for (int t = 0; t < ThemeCount; t++)
        music[t] = ThemeFiles[t].file ? LoadMusic(ThemeFiles[t].file) : -1;
    last = Heard{};
    heardBefore = false;
    frame = 0;
    theme = Theme::None;
    muted = false;
    muteKeyHeld = false;
}

void Sounds::listen(bool playing, bool ended, const PlayField& field)
{
    const Heard now = Hear(playing, ended, field);

    const bool muteKey = IsKeyDown(Key::M) != 0;
    if (muteKey && !muteKeyHeld) {
        muted = !muted;
        SetSoundMuted(muted);
    }
    muteKeyHeld = muteKey;

    // The first call has nothing to compare with, so it plays no effect but still picks the theme.
    if (heardBefore) {
        const Cues cues = CuesBetween(last, now);
        for (int e = 0; e < EffectCount; e++) {
            if (!cues.effect[e] || frame - lastPlayed[e] < EffectFiles[e].minGapFrames)
                continue;
            PlaySound(effect[e]);
            lastPlayed[e] = frame;
        }
    }

    const Theme wanted = ThemeFor(now);
    if (wanted != theme) {
        if (theme != Theme::None)
            FadeOutMusic(MusicFadeOutMs);
        const ThemeFile& next = ThemeFiles[static_cast<int>(wanted)];
        if (next.file)
            PlayMusic(music[static_cast<int>(wanted)], next.loop, next.fadeInMs);
        theme = wanted;
    }

    last = now;
    heardBefore = true;
    frame += 1;
}
