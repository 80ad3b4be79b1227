// The built game, end to end: started under its own Xvfb, played with real
// key events, checked in screenshots of its window against the pictures in
// img/ (opaque pixels land unchanged where a picture is drawn unturned).
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "GameWindow.h"
#include "support/MixFile.h"

namespace {

using namespace field;

// The weapon cards of the bottom strip.
constexpr int CardX[3] = {671, 864, 1057};
constexpr int CardY = 981, CardWidth = 180, CardHeight = 80;

// The selected weapon card is the one not dimmed: 0, 1 or 2, or -1 when no
// card stands out clearly.
int SelectedCard(const Screenshot& capture)
{
    double luma[3];
    for (int i = 0; i < 3; i++)
        luma[i] = capture.meanLuma(CardX[i] + 10, CardY + 10, CardX[i] + CardWidth - 10,
                                   CardY + CardHeight - 10);
    for (int i = 0; i < 3; i++)
        if (luma[i] > 1.8 * luma[(i + 1) % 3] && luma[i] > 1.8 * luma[(i + 2) % 3])
            return i;
    return -1;
}

}  // namespace

class EndToEndTest : public GameWindowTest {
protected:
    // Waits for the title screen; fails the test if it does not come.
    Screenshot awaitTitle(double seconds = 10.0)
    {
        bool held = false;
        Screenshot capture = screenshotUntil(
            seconds, [this](const Screenshot& s) { return bool(looksLikeTitle(s)); }, &held);
        EXPECT_TRUE(held) << looksLikeTitle(capture).message();
        return capture;
    }

    // The ship with the given picture, anywhere in its bounds.
    std::optional<Found> findShip(const Screenshot& capture, const Picture& ship)
    {
        return FindPicture(capture, ship, ShipMinX, ShipMinY, ShipMaxX, ShipMaxY, 0.8);
    }

    // `cmake --install` into a fresh prefix.
    void installGame(std::filesystem::path* prefix)
    {
        *prefix = dir / "prefix";
        SpawnOptions install;
        install.argv = {CMAKE_COMMAND, "--install", LANEWARDEN_BUILD_DIR, "--prefix", prefix->string()};
        install.stderrPath = (dir / "install-stderr.txt").string();
        int status = -1;
        RunAndRead(install, 60.0, &status);
        ASSERT_EQ(status, 0) << "cmake --install failed";
    }

    void TearDown() override
    {
        GameWindowTest::TearDown();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

TEST_F(EndToEndTest, TheTitleShowsAndItsTextFadesIn)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const Picture text = LoadPicture(img("TitleText.png"));
    ASSERT_FALSE(text.opaque.empty());
    // The text's bright opaque pixels, over a dark back layer: while the
    // text fades in they show darker than in the picture.
    std::vector<Picture::Dot> bright;
    for (const Picture::Dot& d : text.opaque)
        if (d.colour.r + d.colour.g + d.colour.b > 3 * 150)
            bright.push_back(d);
    ASSERT_GT(bright.size(), 200u);
    auto shownShare = [&](const Screenshot& capture) {
        int hits = 0;
        for (const Picture::Dot& d : bright)
            hits += Near(capture.at(TitleTextX + d.x, TitleTextY + d.y), d.colour, 12);
        return static_cast<double>(hits) / static_cast<double>(bright.size());
    };
    auto meanLuma = [&](const Screenshot& capture) {
        double sum = 0;
        for (const Picture::Dot& d : bright) {
            const Rgb c = capture.at(TitleTextX + d.x, TitleTextY + d.y);
            sum += (c.r + c.g + c.b) / 3.0;
        }
        return sum / static_cast<double>(bright.size());
    };

    // The fade takes 128 frames. The game is looked at only while it is
    // stopped, and runs 5 ms at a time in between, so the first screenshot of
    // the title comes a frame or two into it however slow the looking is
    // on a busy machine.
    Screenshot early;
    const double end = Now() + 20.0;
    bool title = false;
    while (!title && Now() < end) {
        ASSERT_EQ(kill(game, SIGSTOP), 0);
        int status = 0;
        ASSERT_EQ(waitpid(game, &status, WUNTRACED), game);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the game ended";
        early = screenshot();
        title = looksLikeTitle(early);
        ASSERT_EQ(kill(game, SIGCONT), 0);
        if (!title)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(title) << looksLikeTitle(early).message();
    bool held = false;
    const Screenshot late = screenshotUntil(
        15.0, [&](const Screenshot& s) { return shownShare(s) > 0.95; }, &held);
    EXPECT_TRUE(held) << "the title text never showed in full: " << shownShare(late);
    EXPECT_LT(shownShare(early), 0.95) << "the text was already shown in full";
    EXPECT_LT(meanLuma(early) + 40.0, meanLuma(late));
    EXPECT_TRUE(looksLikeTitle(late));
}

TEST_F(EndToEndTest, APlayerStartsMovesFiresSwitchesWeaponsAndReturnsToTheTitle)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const Picture mode[3] = {LoadPicture(img("PlayerMode1.png")), LoadPicture(img("PlayerMode2.png")),
                             LoadPicture(img("PlayerMode3.png"))};
    const Picture rapid = LoadPicture(img("RapidShot.png"));
    ASSERT_FALSE(mode[0].opaque.empty());
    ASSERT_FALSE(rapid.opaque.empty());
    awaitTitle();

    // Enter: play, the ship at its start with weapon 1.
    bool held = false;
    Screenshot capture = holdUntil(
        "Return", 10.0,
        [&](const Screenshot& s) {
            return mode[0].matchAt(s, ShipStartX, ShipStartY) > 0.9 && !looksLikeTitle(s);
        },
        &held);
    ASSERT_TRUE(held) << "no ship at its start after Enter";
    EXPECT_EQ(SelectedCard(capture), 0);

    // Held arrows move it: right, then down. Each move is read once the ship
    // has stopped, so the game has handled the key's release.
    holdUntil(
        "Right", 10.0,
        [&](const Screenshot& s) {
            const std::optional<Found> ship = findShip(s, mode[0]);
            return ship && ship->x > ShipStartX + 40;
        },
        &held);
    ASSERT_TRUE(held) << "Right did not move the ship right";
    std::optional<Found> ship = awaitShipAtRest(mode[0]);
    ASSERT_TRUE(ship);
    EXPECT_GT(ship->x, ShipStartX + 40);
    EXPECT_EQ(ship->y, ShipStartY) << "Right moved the ship up or down";
    const Found moved = *ship;
    holdUntil(
        "Down", 10.0,
        [&](const Screenshot& s) {
            const std::optional<Found> now = findShip(s, mode[0]);
            return now && now->y > moved.y + 30;
        },
        &held);
    ASSERT_TRUE(held) << "Down did not move the ship down";
    ship = awaitShipAtRest(mode[0]);
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->x, moved.x) << "Down moved the ship sideways";
    EXPECT_GT(ship->y, moved.y + 30);
    const int shipX = ship->x, shipY = ship->y;

    // Space fires: rapid shots leave the nose and fly along the ship's row.
    auto shotInRow = [&](const Screenshot& s) {
        return FindPicture(s, rapid, shipX + 88, shipY + 16, 1920 - rapid.width, shipY + 16, 0.9);
    };
    EXPECT_FALSE(shotInRow(screenshot())) << "a shot before Space";
    xdotool({"keydown", "space"});
    screenshotUntil(
        10.0, [&](const Screenshot& s) { return shotInRow(s).has_value(); }, &held);
    xdotool({"keyup", "space"});
    EXPECT_TRUE(held) << "Space fired no shot";

    // Z, X and C: the weapon card lights up and the ship shows the mode.
    const struct {
        const char* key;
        int card;
    } modes[] = {{"x", 1}, {"c", 2}, {"z", 0}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.key);
        capture = holdUntil(
            m.key, 10.0,
            [&](const Screenshot& s) {
                return SelectedCard(s) == m.card && mode[m.card].matchAt(s, shipX, shipY) > 0.8;
            },
            &held);
        EXPECT_TRUE(held) << "card " << SelectedCard(capture) << " lit, ship match "
                          << mode[m.card].matchAt(capture, shipX, shipY);
    }

    // Esc: back to the title, with no ship.
    capture = holdUntil(
        "Escape", 10.0, [this](const Screenshot& s) { return bool(looksLikeTitle(s)); }, &held);
    EXPECT_TRUE(held) << looksLikeTitle(capture).message();
    EXPECT_FALSE(findShip(capture, mode[0]));

    EXPECT_EQ(quitWithEnd(), std::optional<int>(0));
}

TEST_F(EndToEndTest, EndOnTheTitleQuitsWithStatus0)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    awaitTitle();
    EXPECT_EQ(quitWithEnd(), std::optional<int>(0)) << gameStderr();
}

TEST_F(EndToEndTest, ClosingTheWindowQuitsWithStatus0)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    awaitTitle();
    const Picture ship = LoadPicture(img("PlayerMode1.png"));
    bool held = false;
    holdUntil(
        "Return", 10.0, [&](const Screenshot& s) { return ship.matchAt(s, ShipStartX, ShipStartY) > 0.9; },
        &held);
    ASSERT_TRUE(held) << "play did not start";
    requestClose();
    EXPECT_EQ(waitExit(5.0), std::optional<int>(0)) << gameStderr();
}

TEST_F(EndToEndTest, AMissingPictureIsNamedAndTheGameRunsOn)
{
    // A copy of the game's folder whose img/ lacks one picture.
    const std::filesystem::path folder = dir / "game";
    std::filesystem::create_directories(folder / "img");
    for (const auto& entry : std::filesystem::directory_iterator(img("")))
        if (entry.path().filename() != "TitleStar1.png")
            std::filesystem::copy_file(entry.path(), folder / "img" / entry.path().filename());

    ASSERT_NO_FATAL_FAILURE(launch(folder.string()));
    awaitTitle();
    const std::string said = gameStderr();
    EXPECT_NE(said.find("img/TitleStar1.png"), std::string::npos) << said;
    // Only that one.
    size_t lines = 0;
    for (size_t at = said.find("not loaded"); at != std::string::npos; at = said.find("not loaded", at + 1))
        lines++;
    EXPECT_EQ(lines, 1u) << said;

    const Picture ship = LoadPicture(img("PlayerMode1.png"));
    bool held = false;
    holdUntil(
        "Return", 10.0, [&](const Screenshot& s) { return ship.matchAt(s, ShipStartX, ShipStartY) > 0.9; },
        &held);
    EXPECT_TRUE(held) << "play did not start";
    const Screenshot capture = holdUntil(
        "Escape", 10.0, [this](const Screenshot& s) { return bool(looksLikeTitle(s)); }, &held);
    EXPECT_TRUE(held) << looksLikeTitle(capture).message();
    EXPECT_EQ(quitWithEnd(), std::optional<int>(0));
}

TEST_F(EndToEndTest, TheInstalledGameStartsFromItsMenuEntryAndFromAnotherFolder)
{
    std::filesystem::path prefix;
    ASSERT_NO_FATAL_FAILURE(installGame(&prefix));
    for (const char* file : {"bin/lanewarden", "share/lanewarden/img/Title.png",
                             "share/applications/org.lanewarden.lanewarden.desktop",
                             "share/metainfo/org.lanewarden.lanewarden.metainfo.xml",
                             "share/icons/hicolor/256x256/apps/org.lanewarden.lanewarden.png",
                             "share/man/man6/lanewarden.6.gz", "share/doc/lanewarden/LICENSE",
                             "share/doc/lanewarden/THIRD-PARTY.md", "share/doc/lanewarden/README"})
        EXPECT_TRUE(std::filesystem::exists(prefix / file)) << file;
    // The Debian package's own documents are its alone.
    EXPECT_FALSE(std::filesystem::exists(prefix / "share/doc/lanewarden/copyright"));

    // What a desktop's menu reads from the entry.
    std::ifstream entry(prefix / "share/applications/org.lanewarden.lanewarden.desktop");
    std::string line, exec, path;
    while (std::getline(entry, line)) {
        if (line.rfind("Exec=", 0) == 0)
            exec = line.substr(5);
        if (line.rfind("Path=", 0) == 0)
            path = line.substr(5);
    }
    if (exec.size() >= 2 && exec.front() == '"' && exec.back() == '"')
        exec = exec.substr(1, exec.size() - 2);
    EXPECT_EQ(exec, (prefix / "bin/lanewarden").string());
    EXPECT_EQ(path, (prefix / "share/lanewarden").string());

    // Started as the menu starts it, and from an empty folder: both find
    // the installed pictures.
    const std::filesystem::path elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    for (const std::string& folder : {path, elsewhere.string()}) {
        SCOPED_TRACE(folder);
        ASSERT_NO_FATAL_FAILURE(launch(folder, exec));
        awaitTitle();
        EXPECT_EQ(gameStderr().find("not loaded"), std::string::npos) << gameStderr();
        EXPECT_EQ(quitWithEnd(), std::optional<int>(0));
    }
}

TEST_F(EndToEndTest, TheInstalledGameStartedAmongAnotherProgramsImgAndSoundShowsAndPlaysItsOwn)
{
    std::filesystem::path prefix;
    ASSERT_NO_FATAL_FAILURE(installGame(&prefix));
    // Another program's pictures and sounds, none of them the game's, some
    // under the game's names: its title would show over nothing.
    const std::filesystem::path folder = dir / "another";
    std::filesystem::create_directories(folder / "img");
    std::filesystem::create_directories(folder / "sound");
    for (const char* name : {"img/icon.png", "img/Title.png"})
        std::filesystem::copy_file(std::string(LANEWARDEN_SOURCE_DIR) + "/packaging/lanewarden.png",
                                   folder / name);
    for (const char* name : {"sound/chime.wav", "sound/TitleTheme.ogg"})
        std::ofstream(folder / name, std::ios::binary) << "RIFF";

    // SDL's disk audio driver writes the mix to a file as it plays.
    const std::string output = (dir / "mix.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(launch(folder.string(), (prefix / "bin/lanewarden").string()));
    awaitTitle(20.0);

    // The title theme fades in over a second: from two seconds on it is loud.
    const double end = Now() + 30.0;
    while (FileSize(output) < 3 * BytesPerSecond && Now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GE(FileSize(output), 3 * BytesPerSecond) << "the audio device wrote nothing";
    EXPECT_GT(PeakBetween(output, 2 * BytesPerSecond, FileSize(output)), 2000) << "no title music";
    // Not a file the game could not load (SDL's disk driver has its own say).
    EXPECT_EQ(gameStderr().find("lanewarden:"), std::string::npos) << gameStderr();
    EXPECT_EQ(quitWithEnd(), std::optional<int>(0));
}
