// The SDL kit's sound for real, through SDL's disk audio driver, which
// writes the mixed output to a file as it plays.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sdl/SdlKitState.h"
#include "sdl/SdlKitFixture.h"

namespace {

constexpr long BytesPerSecond = 44100 * 4;  // 44.1 kHz, stereo, 16-bit

long FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<long>(size);
}

// The loudest sample of the output's last `bytes` (-1 while it is shorter).
int PeakOfLast(const std::string& path, long bytes)
{
    const long size = FileSize(path) & ~3L;
    if (size < bytes)
        return -1;
    std::ifstream in(path, std::ios::binary);
    in.seekg(size - bytes);
    std::vector<int16_t> samples(static_cast<size_t>(bytes) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(bytes));
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class SoundKitTest : public SdlKitTest {
protected:
    std::string output;

    void SetUp() override
    {
        output = (std::filesystem::temp_directory_path() /
                  ("lanewarden-sound-kit-" + std::to_string(SDL_GetPerformanceCounter()) + ".raw"))
                     .string();
        std::filesystem::remove(output);
        // SDL's own calls: the same environment SDL reads on every platform.
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        SdlKitTest::SetUp();
    }

    void TearDown() override
    {
        SdlKitTest::TearDown();
        SDL_setenv("SDL_AUDIODRIVER", "", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", "", 1);
        std::error_code error;
        std::filesystem::remove(output, error);
    }

    // Flips frames until the last quarter second of output is loud.
    bool flipUntilHeard(double seconds = 10.0)
    {
        const double end = Now() + seconds;
        while (Now() < end) {
            FlipScreen();
            if (PeakOfLast(output, BytesPerSecond / 4) > 1000)
                return true;
        }
        return false;
    }
};

TEST_F(SoundKitTest, TheFocusPausePausesTheSound)
{
    const MusicHandle theme =
        LoadMusic((std::string(LANEWARDEN_SOURCE_DIR) + "/sound/TitleTheme.ogg").c_str());
    PlayMusic(theme, true, 0);
    ASSERT_TRUE(flipUntilHeard()) << "the music never played";

    PumpMessages();
    sdlKit.focus = FocusState{};
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpMessages();
    // The next flip waits for the focus to come back; meanwhile the output
    // must fall silent. Focus returns once it has been silent a while (or
    // after ten seconds, and the test fails).
    std::atomic<bool> silent = false;
    std::thread later([&] {
        const double end = Now() + 10.0;
        while (Now() < end && !silent) {
            silent = PeakOfLast(output, BytesPerSecond / 4) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&event);
    });
    FlipScreen();
    later.join();
    EXPECT_TRUE(silent) << "the sound went on through the pause";
    EXPECT_TRUE(flipUntilHeard()) << "the sound did not come back after the pause";
}

}  // namespace
