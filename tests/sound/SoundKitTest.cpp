// The SDL kit's sound for real, through SDL's disk audio driver, which
// writes the mixed output to a file as it plays. While the kit runs, only
// the file's size is watched (on Windows SDL keeps the file to itself);
// the samples are read once the kit has closed it.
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

// The loudest sample in bytes [from, to) of the output.
int PeakBetween(const std::string& path, long from, long to)
{
    from = std::max(0L, from) & ~3L;
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    std::vector<int16_t> samples(static_cast<size_t>(std::max(0L, to - from)) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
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

    // Flips frames until the output holds at least `bytes`.
    bool flipUntilOutput(long bytes, double seconds = 15.0)
    {
        const double end = Now() + seconds;
        while (FileSize(output) < bytes) {
            if (Now() > end)
                return false;
            FlipScreen();
        }
        return true;
    }
};

TEST_F(SoundKitTest, TheFocusPausePausesTheSound)
{
    const MusicHandle theme = LoadMusic(
        (std::string(LANEWARDEN_SOURCE_DIR) + "/sound/TitleTheme.ogg").c_str());
    PlayMusic(theme, true, 0);
    // A second and a half of play: the device opens after the first frame.
    ASSERT_TRUE(flipUntilOutput(BytesPerSecond * 3 / 2)) << "the audio device wrote nothing";
    const long beforePause = FileSize(output);

    PumpMessages();
    sdlKit.focus = FocusState{};
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PumpMessages();
    // The next flip waits for the focus to come back, which it does once
    // the device has written a second more.
    std::atomic<long> pauseEnd = 0;
    std::thread later([&] {
        const double end = Now() + 15.0;
        while (Now() < end && FileSize(output) < beforePause + BytesPerSecond)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pauseEnd = FileSize(output);
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&event);
    });
    FlipScreen();
    later.join();
    ASSERT_GE(pauseEnd, beforePause + BytesPerSecond) << "the device stopped writing during the pause";
    ASSERT_TRUE(flipUntilOutput(pauseEnd + BytesPerSecond)) << "the device stopped writing after the pause";
    const long afterPause = FileSize(output);
    EndKit();  // closes the output (the fixture's EndKit then does nothing)

    // Loud before, silent through the pause (but for what the device had
    // buffered when it began), loud again after it.
    EXPECT_GT(PeakBetween(output, beforePause - BytesPerSecond / 2, beforePause), 1000)
        << "the music never played";
    EXPECT_EQ(PeakBetween(output, beforePause + BytesPerSecond / 4, pauseEnd - BytesPerSecond / 10), 0)
        << "the sound went on through the pause";
    EXPECT_GT(PeakBetween(output, afterPause - BytesPerSecond / 2, afterPause), 1000)
        << "the sound did not come back after the pause";
}

}  // namespace
