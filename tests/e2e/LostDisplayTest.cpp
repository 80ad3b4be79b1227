// The built game when its display goes away (the session ends, the X
// server stops, a remote display drops) or stops answering while the game
// is asked to stop: it ends at once, says so in one line and leaves nothing
// running, instead of spinning or hanging inside Xlib.
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameWindow.h"

#include <X11/Xlib.h>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The processes of a process group: the game leads its own, so whatever it
// started and left behind is still in it.
std::vector<pid_t> ProcessesInGroup(pid_t group)
{
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // pid (comm) state ppid pgrp ...; comm may hold spaces and brackets.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        long parent = 0, pgrp = 0;
        if (fields >> state >> parent >> pgrp && pgrp == group)
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

struct Moment {
    const char* name;
    bool playing;         // during play, else on the title
    const char* drawing;  // SDL_RENDER_DRIVER for the game, "" for its own choice
};

void PrintTo(const Moment& c, std::ostream* os)
{
    *os << c.name;
}

class LostDisplayFixture : public GameWindowTest {
protected:
    void TearDown() override
    {
        if (frozen && server.pid > 0)
            kill(server.pid, SIGCONT);
        unsetenv("SDL_RENDER_DRIVER");
        GameWindowTest::TearDown();
    }

    // Starts the game and brings it to the title, past the start, or into
    // play. The start decodes pictures on the main thread beside its first
    // frames, so the title is taken as running once its text has faded in;
    // where frames are slow (OpenGL under llvmpipe), once a later frame
    // than the first is seen.
    void reach(bool playing, bool slowFrames = false)
    {
        ASSERT_NO_FATAL_FAILURE(launch());
        bool held = false;
        const Box whole{0, 0, field::Width, field::Height};
        const auto textLuma = [](const Screenshot& s) {
            return s.meanLuma(field::TitleTextX, field::TitleTextY, field::Width - field::TitleTextX,
                              field::TitleTextY + 480);
        };
        const Screenshot first = screenshotUntil(
            20.0, [this](const Screenshot& s) { return bool(looksLikeTitle(s)); }, &held);
        ASSERT_TRUE(held) << "no title";
        screenshotUntil(
            20.0,
            [&](const Screenshot& s) {
                return looksLikeTitle(s) &&
                       (titleTextShown(s, whole) || (slowFrames && textLuma(s) > textLuma(first) + 2.0));
            },
            &held);
        ASSERT_TRUE(held) << "the title did not go on";
        if (!playing)
            return;
        const Picture ship = LoadPicture(img("PlayerMode1.png"));
        holdUntil(
            "Return", 20.0,
            [&](const Screenshot& s) { return ship.matchAt(s, field::ShipStartX, field::ShipStartY) > 0.9; },
            &held);
        ASSERT_TRUE(held) << "play did not start";
    }

    // The test's own connection goes first: Xlib would end the test with
    // the server, or wait on a frozen one.
    void dropOwnConnection()
    {
        XCloseDisplay(display);
        display = nullptr;
    }

    // Waits for the game's end (at most `seconds`); its wait status.
    std::optional<int> awaitEnd(double seconds)
    {
        int status = 0;
        if (!WaitFor(game, seconds, &status))
            return std::nullopt;
        ended = game;
        game = -1;
        return status;
    }

    ::testing::AssertionResult nothingLeftRunning() const
    {
        const std::vector<pid_t> left = ProcessesInGroup(ended);
        if (left.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << left.size() << " processes left, the first " << left[0];
    }

    bool frozen = false;
    pid_t ended = -1;
};

class LostDisplayTest : public LostDisplayFixture, public ::testing::WithParamInterface<Moment> {};

}  // namespace

TEST_P(LostDisplayTest, EndsAtOnceWithOneLineAndAFailingStatus)
{
    if (*GetParam().drawing)
        setenv("SDL_RENDER_DRIVER", GetParam().drawing, 1);
    ASSERT_NO_FATAL_FAILURE(reach(GetParam().playing, *GetParam().drawing != '\0'));
    const std::string display = server.display;
    dropOwnConnection();

    // Timed from the moment the server has gone: a frame or two on an idle
    // machine. The game notices at its next call into Xlib, which a loaded
    // machine can hold back (2.7 s seen at load 13 while the start still
    // decoded pictures); the wait is longer only so that a game that never
    // ends fails the test rather than hangs it.
    StopXvfb(&server);
    const double start = Now();
    const std::optional<int> status = awaitEnd(20.0);
    const double seconds = Now() - start;
    ASSERT_TRUE(status.has_value()) << "the game still runs with its display gone";
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_LT(seconds, 5.0);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << "wait status " << *status;

    // Every line is the game's own; one of them says what happened.
    int saying = 0;
    for (const std::string& line : Lines(gameStderr())) {
        EXPECT_EQ(line.rfind("lanewarden: ", 0), 0u) << line;
        if (line.find("display " + display + " was lost") != std::string::npos)
            saying++;
    }
    EXPECT_EQ(saying, 1) << gameStderr();
    EXPECT_TRUE(nothingLeftRunning());
}

INSTANTIATE_TEST_SUITE_P(Screens, LostDisplayTest,
                         ::testing::Values(Moment{"Title", false, ""}, Moment{"Play", true, ""},
                                           Moment{"TitleOpenGl", false, "opengl"}),
                         [](const auto& info) { return std::string(info.param.name); });

// SIGTERM ends the game whether or not its display still answers: through
// its own loop when it does, within the grace the kit gives when it does
// not (a frozen X server, a remote display that stopped sending).
TEST_F(LostDisplayFixture, SigtermEndsTheGameWhenTheDisplayAnswers)
{
    ASSERT_NO_FATAL_FAILURE(reach(true));
    dropOwnConnection();
    const double start = Now();
    kill(game, SIGTERM);
    const std::optional<int> status = awaitEnd(20.0);
    ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the game";
    RecordProperty("seconds", std::to_string(Now() - start));
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_TRUE(nothingLeftRunning());
}

TEST_F(LostDisplayFixture, SigtermEndsTheGameWhenTheDisplayStopsAnswering)
{
    ASSERT_NO_FATAL_FAILURE(reach(true));
    dropOwnConnection();
    ASSERT_EQ(kill(server.pid, SIGSTOP), 0);
    frozen = true;
    const double start = Now();
    kill(game, SIGTERM);
    const std::optional<int> status = awaitEnd(20.0);
    const double seconds = Now() - start;
    ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the game";
    RecordProperty("seconds", std::to_string(seconds));
    // The grace is 2 s.
    EXPECT_LT(seconds, 5.0);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
    const std::string said = gameStderr();
    EXPECT_NE(said.find("lanewarden: still running 2 s after being asked to stop; it ends now\n"),
              std::string::npos)
        << said;
    EXPECT_TRUE(nothingLeftRunning());
}
