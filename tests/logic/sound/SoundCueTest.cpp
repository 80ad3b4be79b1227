// The sound module through the real scene loop and the headless kit: which
// effects and music each frame of play calls for.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "logic/CombatFixture.h"
#include "platform/headless/HeadlessSound.h"
#include "sound/Sounds.h"

namespace {

using Files = std::vector<std::string>;

long CountOf(const Files& files, const std::string& file)
{
    return std::count(files.begin(), files.end(), file);
}

}  // namespace

class SoundCueTest : public CombatTest {
protected:
    HeadlessSound& sound = headlessSound;

    void SetUp() override
    {
        headlessSound.reset();
        CombatTest::SetUp();
        clearField();
        rehear();
    }

    // After a test has arranged the records by hand: the module takes them
    // as the state of the frame before, as if the last frame had left them.
    static void rehear()
    {
        sounds.last = Hear(scene == ScenePlay, PlayHasEnded(player, boss, endurance), globalField);
    }

    // The effects of the next shown frame, with these keys held.
    Files effectsOf(std::initializer_list<int> keys = {})
    {
        const size_t from = sound.calls.size();
        frame(keys);
        return sound.effectsSince(from);
    }

    // The music calls since call `from`: "fade", or the file started.
    Files musicSince(size_t from) const
    {
        Files out;
        for (size_t i = from; i < sound.calls.size(); i++) {
            if (sound.calls[i].kind == SoundCall::FadeOut)
                out.push_back("fade");
            else if (sound.calls[i].kind == SoundCall::Music)
                out.push_back(sound.calls[i].file);
        }
        return out;
    }

    // An unreleased instance (it stays where it is put) on the ship.
    static void ramShip() { place(enemy1, 3, player.hit.cx, player.hit.cy); }
};

TEST_F(SoundCueTest, EveryEventOfAFrameGivesItsEffectOnce)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::initializer_list<int> keys;
        Files effects;  // in the order of the effect table
    };
    const Case cases[] = {
        {"a frame without events is silent", [] {}, {}, {}},
        {"rapid shot", [] {}, {Key::Space}, {"sound/ShotRapid.wav"}},
        {"penetrating shot", [] {}, {Key::X, Key::Space}, {"sound/ShotPenetrate.wav"}},
        {"missile", [] {}, {Key::C, Key::Space}, {"sound/ShotMissile.wav"}},
        {"an enemy hit, not destroyed",
         [] {
             place(enemy1, 3, 600.0f, 500.0f, 5);
             shoot(0, &PlayerShot::rapidImage, 533.0f, 484.0f);
         },
         {},
         {"sound/EnemyHit.wav"}},
        {"an enemy shot down",
         [] {
             place(enemy1, 3, 600.0f, 500.0f, 1);
             shoot(0, &PlayerShot::rapidImage, 533.0f, 484.0f);
         },
         {},
         {"sound/EnemyDestroyed.wav"}},
        {"two enemies shot down in one frame sound as one",
         [] {
             place(enemy1, 3, 600.0f, 500.0f, 1);
             place(enemy2, 7, 600.0f, 700.0f, 1);
             shoot(0, &PlayerShot::rapidImage, 533.0f, 484.0f);
             shoot(1, &PlayerShot::rapidImage, 533.0f, 684.0f);
         },
         {},
         {"sound/EnemyDestroyed.wav"}},
        {"an enemy rams the ship", ramShip, {}, {"sound/EnemyDestroyed.wav", "sound/ShipHit.wav"}},
        {"an enemy reaches the base",
         [] { place(enemy1, 3, 40.0f, 500.0f); },
         {},
         {"sound/EnemyDestroyed.wav", "sound/BaseHit.wav"}},
        {"a boss shot hits the ship",
         [] {
             holdBoss(300.0f);
             bossShoot(0, player.hit.cx + 30.0f, player.hit.cy);
         },
         {},
         {"sound/ShipHit.wav"}},
        {"the boss phase begins",
         [] {
             enemy1.kills = BossPhaseKills;
             enemyManager.kills = BossPhaseKills;
         },
         {},
         {"sound/Warning.wav"}},
        {"the boss hit",
         [] {
             holdBoss(300.0f);
             shoot(0, &PlayerShot::rapidImage, 1340.0f, 430.0f);
         },
         {},
         {"sound/BossHit.wav"}},
        {"the boss destroyed",
         [] {
             holdBoss(300.0f);
             boss.hp = 1;
             shoot(0, &PlayerShot::rapidImage, 1340.0f, 430.0f);
         },
         {},
         {"sound/BossDestroyed.wav"}},
        {"the boss fires from its column",
         [] {
             holdBoss(300.0f);
             bossShots[0].fireCount = BossFireInterval - 1;
         },
         {},
         {"sound/BossShot.wav"}},
        {"the boss's fire is not heard before it holds its column",
         [] { bossShots[0].fireCount = BossFireInterval - 1; },
         {},
         {}},
        {"several events together",
         [] {
             ramShip();
             place(enemy2, 7, 40.0f, 500.0f);
         },
         {Key::Space},
         {"sound/ShotRapid.wav", "sound/EnemyDestroyed.wav", "sound/ShipHit.wav", "sound/BaseHit.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        rehear();
        EXPECT_EQ(effectsOf(c.keys), c.effects);
        // What a frame set off is heard in that frame only.
        EXPECT_EQ(effectsOf(), Files{});
    }
}

TEST_F(SoundCueTest, ARammedEnemySoundsOnceAndAShotDownOneToo)
{
    // Ramming counts the kill in the same frame, a shot in the next frame's
    // flash step: neither count is heard again.
    ramShip();
    place(enemy2, 7, 600.0f, 500.0f, 1);
    shoot(0, &PlayerShot::rapidImage, 533.0f, 484.0f);
    rehear();
    Files heard;
    for (int i = 0; i < 10; i++) {
        const Files f = effectsOf();
        heard.insert(heard.end(), f.begin(), f.end());
    }
    EXPECT_EQ(CountOf(heard, "sound/EnemyDestroyed.wav"), 1);
    EXPECT_EQ(CountOf(heard, "sound/ShipHit.wav"), 1);
    EXPECT_EQ(enemy1.kills + enemy2.kills, 2);
}

TEST_F(SoundCueTest, RapidFireSoundsEveryOtherShot)
{
    const size_t from = sound.calls.size();
    int shots = 0;
    for (int i = 0; i < 60; i++) {
        frame({Key::Space});
        shots += player.fireWait == ShotKinds[0].fireWait - 1;
        // Keep the field clear: shots leave it and nothing is hit.
    }
    EXPECT_EQ(shots, 20);
    EXPECT_EQ(CountOf(sound.effectsSince(from), "sound/ShotRapid.wav"), 10);
}

TEST_F(SoundCueTest, MusicFollowsTheScenes)
{
    // A fresh start: the title theme fades in with the first frame.
    SetUp();
    EXPECT_EQ(musicSince(0), (Files{"sound/TitleTheme.ogg", "fade", "sound/PlayTheme.ogg"}));
    const SoundCall& title = sound.calls.front();
    EXPECT_TRUE(title.loop);
    EXPECT_GT(title.fadeMs, 0);

    // The warning brings the boss theme, once.
    size_t from = sound.calls.size();
    enemy1.kills = BossPhaseKills;
    enemyManager.kills = BossPhaseKills;
    frame();
    frame();
    EXPECT_EQ(musicSince(from), (Files{"fade", "sound/BossTheme.ogg"}));

    // The end of play: the sting, played once.
    from = sound.calls.size();
    player.life = 1;
    ramShip();
    rehear();
    frame();
    frame();
    EXPECT_EQ(musicSince(from), (Files{"fade", "sound/LostSting.ogg"}));
    EXPECT_FALSE(sound.calls.back().loop);

    // Esc back to the title: its theme again.
    from = sound.calls.size();
    frame({Key::Esc});
    frame();
    EXPECT_EQ(musicSince(from), (Files{"fade", "sound/TitleTheme.ogg"}));
}

TEST_F(SoundCueTest, TheEndOfPlayChoosesTheSting)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* sting;
    };
    const Case cases[] = {
        {"the boss falls",
         [] {
             holdBoss(300.0f);
             boss.hp = 1;
             shoot(0, &PlayerShot::rapidImage, 1340.0f, 430.0f);
         },
         "sound/WonSting.ogg"},
        {"the last life goes",
         [] {
             player.life = 1;
             ramShip();
         },
         "sound/LostSting.ogg"},
        {"the base falls",
         [] {
             endurance.endurance = 1;
             place(enemy1, 3, 40.0f, 500.0f);
         },
         "sound/LostSting.ogg"},
        {"the boss falls as the last life goes",
         [] {
             holdBoss(300.0f);
             boss.hp = 1;
             shoot(0, &PlayerShot::rapidImage, 1340.0f, 430.0f);
             player.life = 1;
             ramShip();
         },
         "sound/LostSting.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        // The boss at its column with a shot in flight, away from the ship:
        // it stops where it is once play has ended.
        holdBoss(boss.y);
        bossShoot(BossShotSlots - 1, 900.0f, 950.0f);
        rehear();
        const size_t from = sound.calls.size();
        frame();
        EXPECT_EQ(musicSince(from), (Files{"fade", c.sting}));
        // The result screen comes in over the frozen field: nothing more.
        const size_t after = sound.calls.size();
        runFrames(70);
        EXPECT_EQ(sound.calls.size(), after);
    }
}

TEST_F(SoundCueTest, EscAndANewGameGiveNoStrayEffects)
{
    // Events in the frame Esc is held are left unheard: play is gone.
    ramShip();
    place(enemy2, 7, 40.0f, 500.0f);
    rehear();
    EXPECT_EQ(effectsOf({Key::Esc, Key::Space}), Files{});
    EXPECT_EQ(scene, SceneInit);
    // The reset, the title and the new game's first frames: only the start.
    const size_t from = sound.calls.size();
    frame();
    frame({Key::Enter});
    EXPECT_EQ(sound.effectsSince(from), Files{"sound/GameStart.wav"});
    EXPECT_EQ(effectsOf(), Files{});
    EXPECT_EQ(effectsOf(), Files{});
}

TEST_F(SoundCueTest, MTogglesMuteOncePerPress)
{
    auto mutes = [this](size_t from) {
        std::vector<bool> out;
        for (size_t i = from; i < sound.calls.size(); i++)
            if (sound.calls[i].kind == SoundCall::Mute)
                out.push_back(sound.calls[i].muted);
        return out;
    };
    EXPECT_FALSE(sound.muted);  // the game starts unmuted
    const size_t from = sound.calls.size();
    for (int i = 0; i < 5; i++)
        frame({Key::M});
    EXPECT_EQ(mutes(from), std::vector<bool>{true});
    frame();
    frame({Key::M});
    EXPECT_EQ(mutes(from), (std::vector<bool>{true, false}));
    EXPECT_FALSE(sound.muted);
    // Muting is the kit's: cues go on, so unmuting finds the music in step.
    frame();
    EXPECT_EQ(effectsOf({Key::M, Key::Space}), Files{"sound/ShotRapid.wav"});
    EXPECT_TRUE(sound.muted);
}

TEST_F(SoundCueTest, ListeningLeavesEveryRecordAsItWas)
{
    // Raw bytes of every record the module is handed, before and after.
    auto bytes = [] {
        std::string out;
        auto add = [&out](const auto& record) {
            out.append(reinterpret_cast<const char*>(&record), sizeof record);
        };
        add(player), add(enemy1), add(enemy2), add(enemy3), add(enemy4), add(enemyManager);
        add(boss), add(bossShots), add(playerShots), add(endurance), add(result), add(scene);
        return out;
    };
    kit.randomScript = {3, 1, 4, 1, 5, 9, 2, 6};
    const int keys[] = {Key::Space, Key::Up, Key::Z, Key::X, Key::C, Key::Down};
    for (int i = 0; i < 600; i++) {
        frame({keys[i % 6], Key::Space});
        const std::string before = bytes();
        const size_t randomCalls = kit.randomCalls.size();
        sounds.listen(scene == ScenePlay, PlayHasEnded(player, boss, endurance), globalField);
        ASSERT_EQ(bytes(), before) << "frame " << i;
        ASSERT_EQ(kit.randomCalls.size(), randomCalls);
    }
}
