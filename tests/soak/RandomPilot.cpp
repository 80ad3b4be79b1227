/*
 * Each frame's keys are built from nothing: chooseKeys releases them all, then branches on the
 * scene and on whether play has ended. The waits drawn by newGame count down across those calls,
 * and pickStretch refills the pilot's settings whenever a stretch runs out. All choices draw from
 * the one dice, so adding or reordering a draw changes every later choice for the same seed.
 */
#include "RandomPilot.h"

#include "platform/headless/HeadlessKit.h"

void RandomPilot::newGame()
{
    // Mostly 0 to 19 frames; a roll of 95 gives 0 to 199, and only 99 gives 600 to 1399.
    const int roll = dice.below(100);
    titleWait = roll < 90 ? dice.below(20) : roll < 99 ? dice.below(200) : 600 + dice.below(800);
    // No wait, so Enter stays down without a released frame in between.
    if (carryEnter)
        titleWait = 0;
    carryEnter = false;
    resultWait = dice.chance(90) ? dice.below(100) : 100 + dice.below(200);
    stretch = 0;
    endSeen = false;
}

// Keys the title ignores (Esc, arrows, fire, modes), held at random.
void RandomPilot::titleNoise()
{
    static const int keys[] = {Key::Esc,   Key::Up, Key::Down, Key::Left, Key::Right,
                               Key::Space, Key::Z,  Key::X,    Key::C};
    for (int key : keys)
        if (dice.chance(5))
            headlessKit.hold(key);
}

void RandomPilot::pickStretch()
{
    const int roll = dice.below(100);
    pilot.style = roll < 50 ? PilotStyle::Hunt : roll < 90 ? PilotStyle::Keys : PilotStyle::Idle;
    // At least 1, so the decrement in playKeys never takes it below 0.
    stretch = 1 + (dice.chance(90) ? dice.below(90) : dice.below(600));
    for (bool& held : pilot.held)
        held = false;
    static const int playKeys[] = {Key::Up, Key::Down, Key::Left,  Key::Right, Key::Z,
                                   Key::X,  Key::C,    Key::Space, Key::End,   Key::Enter};
    for (int key : playKeys)
        pilot.held[key] = dice.chance(30);
    static const int modes[] = {Key::Z, Key::X, Key::C};
    pilot.weaponKey = modes[dice.below(3)];
    pilot.bossWeaponKey = pilot.weaponKey;
    pilot.homeX = static_cast<float>(50 + dice.below(700));
    pilot.bossOffset = static_cast<float>(dice.below(2) ? 100 : -100);
}

void RandomPilot::playKeys()
{
    if (stretch <= 0) {
        // The chance to give up is drawn once per stretch, not per frame.
        pickStretch();
        // Now and then the player gives up and goes back to the title.
        if (dice.below(1000) < 3) {
            headlessKit.hold(Key::Esc);
            stats.quitWithEsc++;
            return;
        }
    }
    stretch--;
    pilot.holdPlayKeys(headlessKit.keys);
}

void RandomPilot::chooseKeys()
{
    headlessKit.releaseAll();
    if (scene == SceneInit || scene == SceneTitle) {
        titleNoise();
        // A wait of 2 leaves two frames without Enter and holds it from the third.
        if (titleWait-- <= 0)
            headlessKit.hold(Key::Enter);
        return;
    }
    if (!PlayHasEnded(player, boss, endurance)) {
        playKeys();
        return;
    }
    // The result screen lasts many frames, but the end is counted once.
    if (!endSeen) {
        endSeen = true;
        stats.bossBelowZero += boss.hp < 0;
        stats.lifeBelowZero += player.life < 0;
        stats.enduranceBelowZero += endurance.endurance < 0;
        // The boss is tested first: if its hp and the lives run out together, the game counts as
        // won.
        if (boss.hp <= 0)
            stats.wonAgainstBoss++;
        else if (player.life <= 0)
            stats.lostByLives++;
        else
            stats.lostByEndurance++;
    }
    if (resultWait-- > 0) {
        if (dice.chance(10))
            headlessKit.hold(Key::Space);
        return;
    }
    headlessKit.hold(Key::Esc);
    // Sometimes Enter is already down as the title comes back.
    if (dice.chance(20)) {
        headlessKit.hold(Key::Enter);
        carryEnter = true;
    }
}
