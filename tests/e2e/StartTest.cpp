// How the built game starts and ends as a process: where it cannot open a
// window it says why in one line and fails at once, and a whole game leaves
// the player's home as it found it.
#include <algorithm>
#include <filesystem>

#include "GameWindow.h"

namespace {

struct NoWindowCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> unset;
    const char* says;  // what the one line must contain
};

void PrintTo(const NoWindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoWindowTest : public ::testing::TestWithParam<NoWindowCase> {};

}  // namespace

TEST_P(NoWindowTest, SaysWhyInOneLineAndExitsNonZero)
{
    const NoWindowCase& c = GetParam();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("lanewarden-start-" + std::to_string(getpid()) + "-" + c.name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    SpawnOptions o;
    o.argv = {LANEWARDEN_GAME};
    o.cwd = LANEWARDEN_SOURCE_DIR;
    o.env = c.env;
    o.unsetEnv = c.unset;
    const double start = Now();
    // It gives up at once (tens of milliseconds here).
    std::optional<int> status;
    ASSERT_NO_FATAL_FAILURE(RunUntilItGivesUp(o, dir, &status));
    ASSERT_TRUE(status) << "the game ran on without a window";
    const double seconds = Now() - start;
    RecordProperty("seconds", std::to_string(seconds));

    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << "wait status " << *status;
    const std::string said = ReadFile(dir / "stderr.txt");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(ReadFile(dir / "stdout.txt"), "");
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoWindowTest,
                         ::testing::Values(
                             // No display at all: SDL's invisible drivers must not stand in.
                             NoWindowCase{
                                 "NoDisplay",
                                 {},
                                 {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
                                 "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
                             // A runtime folder without a Wayland server in it: still one line.
                             NoWindowCase{"NoDisplayWithRuntimeDir",
                                          {{"XDG_RUNTIME_DIR", "/tmp"}},
                                          {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                          "no display found"},
                             NoWindowCase{"DisplayThatDoesNotAnswer",
                                          {{"DISPLAY", ":4095"}},
                                          {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                          "does not answer"},
                             // A driver asked for by name gets SDL's own reason.
                             NoWindowCase{"ChosenDriverFails",
                                          {{"SDL_VIDEODRIVER", "x11"}},
                                          {"DISPLAY", "WAYLAND_DISPLAY"},
                                          "cannot start SDL: x11 not available"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole game, with no sound server and beside a running one: the game
// itself writes nothing in the player's home. A sound server's client
// library keeps its own files in its folder under the configuration home
// (PulseAudio's cookie, or where its runtime folder is); those are the
// library's, not the game's.
class QuietGameTest : public GameWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        StopSoundServer(&sound);
        GameWindowTest::TearDown();
    }
    SoundServer sound;
};

TEST_P(QuietGameTest, AWholeGameLeavesAFreshHomeEmpty)
{
    if (GetParam()) {
        std::string error;
        if (FindProgram("pulseaudio").empty())
            GTEST_SKIP() << "pulseaudio is not installed (scripts/install-deps.sh --tests installs it)";
        ASSERT_TRUE(StartSoundServer(&sound, runtimeDir.string(), (dir / "server-home").string(), &error))
            << error;
    }
    ASSERT_NO_FATAL_FAILURE(launch());
    bool held = false;
    screenshotUntil(
        10.0, [this](const Screenshot& s) { return bool(looksLikeTitle(s)); }, &held);
    ASSERT_TRUE(held) << "no title";
    const Picture ship = LoadPicture(img("PlayerMode1.png"));
    holdUntil(
        "Return", 10.0,
        [&](const Screenshot& s) { return ship.matchAt(s, field::ShipStartX, field::ShipStartY) > 0.9; },
        &held);
    ASSERT_TRUE(held) << "play did not start";
    holdUntil(
        "Escape", 10.0, [this](const Screenshot& s) { return bool(looksLikeTitle(s)); }, &held);
    ASSERT_TRUE(held) << "Esc did not return to the title";
    EXPECT_EQ(quitWithEnd(), std::optional<int>(0));
    if (GetParam()) {
        EXPECT_EQ(gameStderr().find("without sound"), std::string::npos) << gameStderr();
    }

    // Only the folders the test made, and the sound library's own; no
    // file, no new folder.
    const std::filesystem::path soundLibrary = dir / "home/.config/pulse";
    std::vector<std::string> found;
    for (auto at = std::filesystem::recursive_directory_iterator(dir / "home");
         at != std::filesystem::recursive_directory_iterator(); ++at) {
        if (at->path() == soundLibrary) {
            at.disable_recursion_pending();
            continue;
        }
        if (!at->is_directory() || (at->path().filename() != ".cache" && at->path().filename() != ".config"))
            found.push_back(at->path().string());
    }
    EXPECT_TRUE(found.empty()) << "the game wrote " << found.front();
}
INSTANTIATE_TEST_SUITE_P(Sound, QuietGameTest, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "BesideASoundServer" : "Alone");
});
