// The result screen as a player hears it: whole games played by the shared
// pilot through the real start-up, scene loop and SDL kit, in a window on
// the program's own Xvfb, with SDL's disk audio driver writing the mix to a
// file. The pilot's keys reach the kit as SDL key events. The loop runs a
// frame at a time: the linker hands the scene loop's PumpMessages to this
// file, which lets one frame pass and hands back. Random numbers come from
// a fixed seed, so every run plays the same game.
//
// After the end of play the design wants the sting, played once, then
// silence; never a mixer buffer repeated, as a cue sounding in every frame
// of the frozen field makes it (a 43 Hz buzz).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/Kit.h"
#include "platform/sdl/SdlKit.h"
#include "kit/SdlKitFixture.h"
#include "sound/SoundTables.h"
#include "support/LoopWraps.h"
#include "support/MixFile.h"
#include "support/Pilot.h"

namespace {

// The disk driver's output: 44.1 kHz, stereo, signed 16-bit, written a
// mixer buffer (1024 frames, SdlSound.cpp) at a time.
constexpr long Rate = 44100;
constexpr long FrameBytes = 4;
constexpr long BufferFrames = 1024;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The Ogg stream's length in frames: the last page's granule position.
long OggFrames(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const size_t last = bytes.rfind("OggS");
    if (last == std::string::npos || last + 14 > bytes.size())
        return 0;
    uint64_t granule = 0;
    for (int i = 7; i >= 0; i--)
        granule = granule << 8 | static_cast<unsigned char>(bytes[last + 6 + static_cast<size_t>(i)]);
    return static_cast<long>(granule);
}

bool ShotsInFlight()
{
    return BossHoldsItsColumn(boss) && std::any_of(std::begin(bossShots), std::end(bossShots),
                                                   [](const BossShot& s) { return s.active == 1; });
}

}  // namespace

class SoundResultTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path home;
    std::string output;   // the disk driver's file
    PilotKeys held = {};  // as the kit was told by key events
    bool started = false;

    void SetUp() override
    {
        if (!KitSkipReason().empty())
            GTEST_SKIP() << KitSkipReason();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = std::filesystem::temp_directory_path() /
              ("lanewarden-sound-result-" + std::to_string(SDL_GetPerformanceCounter()) + "-" + name);
        std::filesystem::create_directories(dir);
        output = (dir / "mix.raw").string();
        // The disk driver by name, whatever sound server is running.
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        // The game finds its pictures and sounds in the working directory.
        home = std::filesystem::current_path();
        std::filesystem::current_path(LANEWARDEN_SOURCE_DIR);
        loopRandom.seed(20260104u);
        scene = SceneInit;
        ASSERT_TRUE(StartUpGlobals()) << SDL_GetError();
        started = true;
    }

    void TearDown() override
    {
        if (started)
            EndKit();
        if (!home.empty())
            std::filesystem::current_path(home);
        SDL_setenv("SDL_AUDIODRIVER", "", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", "", 1);
        std::error_code error;
        if (!dir.empty())
            std::filesystem::remove_all(dir, error);
    }

    // One pass of the scene loop with `keys` held: the changes since the
    // last pass go to the kit as key presses and releases.
    void runFrame(const PilotKeys& keys)
    {
        for (int code = 0; code < 256; code++) {
            if (keys[code] == held[code] || LoopScancode(code) == SDL_SCANCODE_UNKNOWN)
                continue;
            SDL_Event event{};
            event.type = keys[code] ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = keys[code] ? SDL_PRESSED : SDL_RELEASED;
            event.key.windowID = SDL_GetWindowID(SdlKitWindow());
            event.key.keysym.scancode = LoopScancode(code);
            event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
            SDL_PushEvent(&event);
            held[code] = keys[code];
        }
        loopFramesLeft = 1;
        SceneLoopGlobals();
    }

    // From the title into play and on until play ends, `steer` choosing
    // the keys of each frame; false if it goes on past `frames`.
    template <typename Steer>
    bool playUntilTheEnd(Steer steer, long frames = 20000)
    {
        for (long n = 0; n < frames; n++) {
            if (scene == ScenePlay && PlayHasEnded(player, boss, endurance))
                return true;
            PilotKeys keys = {};
            steer(keys);
            runFrame(keys);
        }
        return false;
    }

    // Result frames, no key held, until the output has `bytes`.
    bool resultUntilOutput(long bytes, double seconds = 120.0)
    {
        const double end = Now() + seconds;
        const PilotKeys none = {};
        while (FileSize(output) < bytes) {
            if (Now() > end || scene != ScenePlay)
                return false;
            runFrame(none);
        }
        return true;
    }

    // The output as interleaved stereo samples, from byte `from` on.
    std::vector<int16_t> samplesFrom(long from) const
    {
        std::ifstream in(output, std::ios::binary);
        in.seekg(from);
        const long size = FileSize(output) - from;
        std::vector<int16_t> samples(static_cast<size_t>(std::max(0L, size)) / 2);
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        samples.resize(static_cast<size_t>(in.gcount()) / 2);
        return samples;
    }

    // Play has just ended, the last frame of play's music fading out: the
    // result screen's sound. The sting is the only stereo sound (every
    // effect is mono), so it starts with the first stereo frame after the
    // fade; once its length has passed every sample is silent. No mixer
    // buffer is heard twice in a row.
    void expectTheStingThenSilence(const char* stingFile)
    {
        const long stingFrames = OggFrames(std::string(LANEWARDEN_SOURCE_DIR) + "/" + stingFile);
        ASSERT_GT(stingFrames, Rate) << stingFile;
        // The end's place in the output, to the buffer; the fade can have
        // begun up to a buffer earlier (SDL's file writes lag by one).
        const long end = FileSize(output) / (BufferFrames * FrameBytes) * BufferFrames;
        const long afterFade = end + Rate * (MusicFadeOutMs + 250) / 1000;
        ASSERT_TRUE(resultUntilOutput((afterFade + 5 * Rate) * FrameBytes)) << "the output stopped growing";
        std::vector<int16_t> mix = samplesFrom(end * FrameBytes);
        const auto stereo = [&](long frame) {
            const size_t i = static_cast<size_t>(frame - end) * 2;
            return mix[i] != mix[i + 1];
        };
        long first = afterFade;
        const long frames = end + static_cast<long>(mix.size() / 2);
        while (first < frames && !stereo(first))
            first++;
        ASSERT_LT(first, frames) << "no sting in the 5 s after the fade";
        const long stingEnd = first + stingFrames;
        const long silentUntil = stingEnd + 2 * Rate;
        ASSERT_TRUE(resultUntilOutput(silentUntil * FrameBytes)) << "the output stopped growing";
        mix = samplesFrom(end * FrameBytes);

        long lastStereo = first;
        for (long f = first; f < stingEnd; f++)
            if (stereo(f))
                lastStereo = f;
        EXPECT_GE(lastStereo - first, stingFrames / 2)
            << "the sting stopped after " << (lastStereo - first) * 1000 / Rate << " ms";
        long loud = 0, firstLoud = -1;
        for (long f = stingEnd; f < silentUntil; f++) {
            const size_t i = static_cast<size_t>(f - end) * 2;
            if (mix[i] != 0 || mix[i + 1] != 0) {
                loud++;
                if (firstLoud < 0)
                    firstLoud = f;
            }
        }
        EXPECT_EQ(loud, 0) << "sound after the sting, from " << (firstLoud - stingEnd) * 1000 / Rate
                           << " ms after its end";

        // Buffers as the device wrote them, from the end of play on.
        const size_t buffer = BufferFrames * 2;
        long repeats = 0, firstRepeat = -1;
        for (size_t at = buffer; at + buffer <= mix.size(); at += buffer) {
            const auto b = mix.begin() + static_cast<long>(at);
            const bool silent = std::all_of(b, b + static_cast<long>(buffer),
                                            [](int16_t s) { return s == 0; });
            if (!silent && std::equal(b, b + static_cast<long>(buffer), b - static_cast<long>(buffer))) {
                repeats++;
                if (firstRepeat < 0)
                    firstRepeat = static_cast<long>(at / 2);
            }
        }
        EXPECT_EQ(repeats, 0) << "a mixer buffer heard again and again, from " << firstRepeat * 1000 / Rate
                              << " ms after the end of play";
    }
};

// The boss falls with its shots in flight, frozen on the field under the
// result screen.
TEST_F(SoundResultTest, AWonGameEndsWithTheWonStingThenSilence)
{
    Pilot pilot = Winner();
    ASSERT_TRUE(playUntilTheEnd([&](PilotKeys& keys) { pilot.holdKeys(keys); })) << "play never ended";
    ASSERT_TRUE(boss.hp <= 0 && player.life > 0 && endurance.endurance > 0) << "the game was lost";
    ASSERT_TRUE(ShotsInFlight()) << "no boss shot in flight at the end: not the case at hand";
    expectTheStingThenSilence(ThemeFiles[static_cast<int>(Theme::Won)].file);
}

// The shots the boss fired before it arrived wait where it will stand and
// set off together once it holds its column: the ship waits in their line,
// loses its lives to them at once, and the rest fly on, frozen.
TEST_F(SoundResultTest, ALostGameEndsWithTheLostStingThenSilence)
{
    Pilot pilot;
    pilot.style = PilotStyle::Hunt;
    pilot.weaponKey = Key::Z;
    pilot.homeX = PlayerMinX;
    ASSERT_TRUE(playUntilTheEnd([&](PilotKeys& keys) {
        if (scene != ScenePlay || enemyManager.warningCount == 0) {
            pilot.holdKeys(keys);
            return;
        }
        // Fire held back, the ship steered into the waiting shots' row.
        for (const BossShot& shot : bossShots) {
            if (shot.active != 1 || BossHoldsItsColumn(boss))
                continue;
            if (shot.hit.cy < player.hit.cy - 4.0f)
                keys[Key::Up] = true;
            else if (shot.hit.cy > player.hit.cy + 4.0f)
                keys[Key::Down] = true;
            break;
        }
    })) << "play never ended";
    ASSERT_TRUE(boss.hp > 0 && player.life <= 0) << "the game was not lost by the ship";
    ASSERT_TRUE(ShotsInFlight()) << "no boss shot in flight at the end: not the case at hand";
    expectTheStingThenSilence(ThemeFiles[static_cast<int>(Theme::Lost)].file);
}
