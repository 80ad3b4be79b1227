// The kit tests' own X server: a private Xvfb for the whole program, so the
// tests run the same from a desktop, a terminal with no display or CI, and
// never open windows on the developer's screen. Without Xvfb every window
// test skips, saying why; the others still run. SDL_VIDEODRIVER set to
// another driver (dummy, offscreen, wayland) is left alone. Linux only:
// Windows runs these tests under Wine, which brings its own display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Process.h"
#include "kit/SdlKitFixture.h"

namespace {

class KitXServer : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (driver && *driver && std::string(driver) != "x11")
            return;
        if (FindProgram("Xvfb").empty()) {
            KitSkipReason() = "Xvfb is not installed (scripts/install-deps.sh --tests installs it)";
            return;
        }
        std::string error;
        ASSERT_TRUE(StartXvfb(&server, 1920, 1080, &error)) << error;
        setenv("DISPLAY", server.display.c_str(), 1);
    }

    void TearDown() override { StopXvfb(&server); }

private:
    XServer server;
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new KitXServer);

}  // namespace
