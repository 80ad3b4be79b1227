// The portable folder's SDL opens the display's libraries when the game
// starts. On a system that lacks one of them (a minimal Debian with
// libx11-6 alone has no libXext) the display answers, but SDL's X11 driver
// cannot start: the game names the missing library instead of saying that
// no display answers. The game runs with that SDL, and the library is made
// unloadable for it alone (tests/e2e/HideLibrary.c, through LD_PRELOAD),
// as a minimal system's loader finds no such file: that holds without
// privileges, where a chroot or a mount namespace may not.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "GameWindow.h"

TEST(MissingLibraryTest, TheGameNamesWhatIsMissing)
{
    XServer server;
    std::string error;
    ASSERT_TRUE(StartXvfb(&server, 1920, 1080, &error)) << error;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("lanewarden-missing-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "home");

    SpawnOptions o;
    o.argv = {LANEWARDEN_GAME};
    o.cwd = LANEWARDEN_SOURCE_DIR;
    o.env = {{"DISPLAY", server.display},
             {"HOME", (dir / "home").string()},
             {"LD_LIBRARY_PATH", LANEWARDEN_PORTABLE_SDL2_LIB},
             {"LD_PRELOAD", LANEWARDEN_HIDE_LIBRARY},
             // What SDL opens for X11 beyond libX11: with libx11-6 alone
             // none is there (the others need libXext too).
             {"LANEWARDEN_HIDE_LIBRARIES",
              "libXext.so.6 libXcursor.so.1 libXi.so.6 libXfixes.so.3 libXrandr.so.2 libXss.so.1"}};
    o.unsetEnv = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "SDL_RENDER_DRIVER"};
    // It gives up at once.
    std::optional<int> status;
    RunUntilItGivesUp(o, dir, &status);
    StopXvfb(&server);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(status) << "the game ran on (did it take the system's SDL?)";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << "wait status " << *status;
    const std::string said = ReadFile(dir / "stderr.txt");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot open a window: X11 windows need libXext.so.6, which is not installed"),
              std::string::npos)
        << said;
    std::filesystem::remove_all(dir);
}
