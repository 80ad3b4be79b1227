// The built game's sound, end to end: the game under Xvfb with SDL's disk
// audio driver, which writes the mixed output to a file as it plays, driven
// with real keys. Every wait is for what it checks: a shot on screen, or the
// output file grown past a point; each gives up only after a generous time,
// as a busy machine makes both slow.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "GameWindow.h"
#include "support/MixFile.h"
#include "sound/SoundTables.h"

namespace {

constexpr int ShipStartX = 200, ShipStartY = 508;
}  // namespace

class SoundGameTest : public GameWindowTest {
protected:
    std::string output;  // the disk driver's file

    void TearDown() override
    {
        GameWindowTest::TearDown();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // A game folder with the pictures and only the effects: the music is
    // missing, so play is silent but for the effects.
    std::string effectsOnlyFolder()
    {
        const std::filesystem::path game = dir / "game";
        std::filesystem::create_directories(game / "sound");
        std::filesystem::create_directory_symlink(std::string(LANEWARDEN_SOURCE_DIR) + "/img", game / "img");
        for (const EffectFile& effect : EffectFiles)
            std::filesystem::copy_file(std::string(LANEWARDEN_SOURCE_DIR) + "/" + effect.file,
                                       game / effect.file);
        return game.string();
    }

    void launchWithDiskAudio(const std::string& cwd)
    {
        output = (dir / "mix.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        launch(cwd);
    }

    // Waits until the output holds at least `bytes`.
    bool awaitOutput(long bytes, double seconds = 15.0)
    {
        const double end = Now() + seconds;
        while (FileSize(output) < bytes) {
            if (Now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    void startPlay()
    {
        const Picture ship = LoadPicture(img("PlayerMode1.png"));
        bool held = false;
        // Generous: the wait ends once the title shows, and a busy machine
        // can be slow to start the game.
        screenshotUntil(
            30.0, [this](const Screenshot& s) { return bool(looksLikeTitle(s)); }, &held);
        ASSERT_TRUE(held) << "no title";
        holdUntil(
            "Return", 20.0,
            [&](const Screenshot& s) {
                return ship.matchAt(s, ShipStartX, ShipStartY) > 0.9 && !looksLikeTitle(s);
            },
            &held);
        ASSERT_TRUE(held) << "play did not start";
    }

    // Waits until the window has shown `count` new frames (the play field's
    // backdrop scrolls every frame): the game has read its keys since.
    void awaitFrames(int count) { EXPECT_TRUE(framesShown(count)) << "the game showed no new frames"; }

    // Whether a screenshot shows a rapid shot flying ahead of the ship at
    // its start.
    std::function<bool(const Screenshot&)> rapidShotInShipsRow()
    {
        return [rapid = LoadPicture(img("RapidShot.png"))](const Screenshot& s) {
            return FindPicture(s, rapid, ShipStartX + 88, ShipStartY + 16, 1920 - rapid.width,
                               ShipStartY + 16, 0.9)
                .has_value();
        };
    }

    // Holds Space: once a rapid shot flies in the ship's row, the game has
    // seen every key pressed before Space. From then on (`*from`, a place
    // in the output) rapid fire goes on for half a second of output, and
    // the output runs on another half second after Space is let go. The
    // peak of the output from `*from` on.
    int fireAndListen(long* pressedAt, long* from)
    {
        const auto shot = rapidShotInShipsRow();
        *pressedAt = FileSize(output);
        xdotool({"keydown", "space"});
        bool held = false;
        screenshotUntil(20.0, shot, &held);
        EXPECT_TRUE(held) << "Space fired no shot";
        *from = FileSize(output);
        EXPECT_TRUE(awaitOutput(*from + BytesPerSecond / 2));
        xdotool({"keyup", "space"});
        EXPECT_TRUE(awaitOutput(FileSize(output) + BytesPerSecond / 2));
        return PeakBetween(output, *from, FileSize(output));
    }
};

TEST_F(SoundGameTest, FiringIsHeardAndMSilencesEverything)
{
    ASSERT_NO_FATAL_FAILURE(launchWithDiskAudio(effectsOnlyFolder()));
    ASSERT_NO_FATAL_FAILURE(startPlay());
    // The start's effect has died away: the output has run on a second
    // after play began, and its last quarter second is silent.
    const long started = FileSize(output);
    ASSERT_TRUE(awaitOutput(started + BytesPerSecond)) << "the audio device wrote nothing";
    long pressed = 0, from = 0;
    const int firing = fireAndListen(&pressed, &from);
    EXPECT_EQ(PeakBetween(output, pressed - BytesPerSecond / 4, pressed), 0) << "sound before Space";
    EXPECT_GT(firing, 3000) << "the shots were not heard";

    // M held down: muted from the frame that sees it, no later than the
    // frame that sees Space (key events arrive in order).
    xdotool({"keydown", "m"});
    EXPECT_EQ(fireAndListen(&pressed, &from), 0) << "sound while muted";
    xdotool({"keyup", "m"});
    awaitFrames(3);

    // M again: the shots are heard.
    xdotool({"keydown", "m"});
    EXPECT_GT(fireAndListen(&pressed, &from), 3000) << "no sound after unmuting";
    xdotool({"keyup", "m"});

    // The missing music is named once each, and the game plays on.
    const std::string errors = gameStderr();
    EXPECT_EQ(CountLines(errors, "sound/TitleTheme.ogg"), 1) << errors;
    EXPECT_EQ(CountLines(errors, "sound/ShotRapid.wav"), 0) << errors;
    EXPECT_FALSE(waitExit(0.0).has_value()) << "the game ended";
}

TEST_F(SoundGameTest, MusicPlaysFromTheTitleOn)
{
    ASSERT_NO_FATAL_FAILURE(launchWithDiskAudio(LANEWARDEN_SOURCE_DIR));
    // The title theme fades in over a second: by two seconds it is loud.
    ASSERT_TRUE(awaitOutput(3 * BytesPerSecond)) << "the audio device wrote nothing";
    EXPECT_GT(PeakBetween(output, 2 * BytesPerSecond, 3 * BytesPerSecond), 2000);
    EXPECT_EQ(CountLines(gameStderr(), "sound"), 0) << gameStderr();
}

TEST_F(SoundGameTest, WithoutAnAudioDeviceOneLineAndTheGamePlays)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(startPlay());
    bool held = false;
    holdUntil("space", 20.0, rapidShotInShipsRow(), &held);
    EXPECT_TRUE(held) << "Space fired no shot";
    holdUntil(
        "Escape", 20.0, [this](const Screenshot& s) { return bool(looksLikeTitle(s)); }, &held);
    EXPECT_TRUE(held) << "no title after Esc";
    const std::string errors = gameStderr();
    EXPECT_EQ(CountLines(errors, "without sound"), 1) << errors;
    EXPECT_EQ(CountLines(errors, "lanewarden"), 1) << errors;
    EXPECT_EQ(quitWithEnd(), std::optional<int>(0));
}

// P in play: the picture stands still under the pause panel and the sound
// stops; P again and play and its music go on; Esc from a pause goes to the
// title.
TEST_F(SoundGameTest, PPausesPictureAndSoundAndResumes)
{
    ASSERT_NO_FATAL_FAILURE(launchWithDiskAudio(LANEWARDEN_SOURCE_DIR));
    ASSERT_NO_FATAL_FAILURE(startPlay());
    const Picture panel = LoadPicture(img("Paused.png"));
    ASSERT_FALSE(panel.opaque.empty());
    auto panelShown = [&](const Screenshot& s) { return panel.matchAt(s, 0, 0) > 0.9; };
    // The play theme is heard once it has faded in.
    const long started = FileSize(output);
    ASSERT_TRUE(awaitOutput(started + 2 * BytesPerSecond)) << "the audio device wrote nothing";
    ASSERT_GT(PeakBetween(output, started + BytesPerSecond, started + 2 * BytesPerSecond), 1000);

    xdotool({"key", "p"});
    bool held = false;
    const Screenshot paused = screenshotUntil(20.0, panelShown, &held);
    ASSERT_TRUE(held) << "P showed no pause panel";
    // A second of output from here: silent, and the picture unchanged. The
    // first tenth may still hold what was mixed before the pause.
    const long mark = FileSize(output);
    ASSERT_TRUE(awaitOutput(mark + BytesPerSecond));
    EXPECT_EQ(PeakBetween(output, mark + BytesPerSecond / 10, mark + BytesPerSecond), 0)
        << "sound while paused";
    const Screenshot later = screenshot();
    EXPECT_TRUE(later.rgb == paused.rgb) << "the picture moved while paused";

    xdotool({"key", "p"});
    screenshotUntil(
        20.0, [&](const Screenshot& s) { return !panelShown(s); }, &held);
    ASSERT_TRUE(held) << "P again did not resume";
    awaitFrames(3);
    const long resumed = FileSize(output);
    ASSERT_TRUE(awaitOutput(resumed + BytesPerSecond));
    EXPECT_GT(PeakBetween(output, resumed, resumed + BytesPerSecond), 1000) << "no music after the pause";

    xdotool({"key", "p"});
    screenshotUntil(20.0, panelShown, &held);
    ASSERT_TRUE(held) << "P did not pause again";
    xdotool({"key", "Escape"});
    screenshotUntil(
        10.0, [this](const Screenshot& s) { return bool(looksLikeTitle(s)); }, &held);
    EXPECT_TRUE(held) << "Esc from the pause did not go to the title";
}
