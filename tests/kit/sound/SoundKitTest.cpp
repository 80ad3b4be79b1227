// The SDL kit's sound for real, through SDL's disk audio driver, which
// writes the mixed output to a file as it plays. While the kit runs, only
// the file's size is watched (on Windows SDL keeps the file to itself);
// the samples are read once the kit has closed it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/sdl/SdlKit.h"
#include "kit/SdlKitFixture.h"
#include "support/MixFile.h"

namespace {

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
    SdlKitForgetFocus();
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

// What the kit writes on standard error meanwhile (from every thread): its
// own lines, not those of SDL's disk driver.
class StderrCapture {
public:
    explicit StderrCapture(const std::filesystem::path& file) : path(file.string()), saved(dup(2))
    {
        std::fflush(stderr);
        const int to = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(to, 2);
        close(to);
    }
    ~StderrCapture() { stop(); }
    std::string stop()
    {
        if (saved >= 0) {
            std::fflush(stderr);
            dup2(saved, 2);
            close(saved);
            saved = -1;
        }
        return lines();
    }
    // The kit's lines so far.
    std::string lines() const
    {
        std::fflush(stderr);
        std::ifstream in(path);
        std::string kept, line;
        while (std::getline(in, line))
            if (line.rfind("lanewarden: ", 0) == 0)
                kept += line + "\n";
        return kept;
    }

private:
    std::string path;
    int saved = -1;
};

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

// SDL's word that the device went away, as its driver sends it when a
// headset is unplugged or a sound server ends (on Windows and under Wine
// no driver can be made to here): the kit says so, closes the device and
// opens it again, and the music plays on from the new device.
TEST_F(SoundKitTest, ALostDeviceIsSaidAndOpenedAgainWithTheMusic)
{
    StderrCapture said(dir / "stderr.txt");
    const MusicHandle theme = LoadMusic(
        (std::string(LANEWARDEN_SOURCE_DIR) + "/sound/TitleTheme.ogg").c_str());
    PlayMusic(theme, true, 0);
    ASSERT_TRUE(flipUntilOutput(BytesPerSecond)) << "the audio device wrote nothing";
    // The mixer's device, the one playback device open.
    SDL_AudioDeviceID device = 0;
    for (SDL_AudioDeviceID id = 1; id <= 32 && device == 0; id++)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
            device = id;
    ASSERT_NE(device, 0u);
    const auto removed = [](SDL_AudioDeviceID which, bool capture) {
        SDL_Event event{};
        event.type = SDL_AUDIODEVICEREMOVED;
        event.adevice.which = which;
        event.adevice.iscapture = capture ? 1 : 0;
        SDL_PushEvent(&event);
    };
    // Another device's removal, or a microphone's, is not the sound's.
    removed(device + 1, false);
    removed(device, true);
    removed(device, false);
    const double end = Now() + 15.0;
    while (said.lines().find("is back") == std::string::npos && Now() < end)
        FlipScreen();
    // SDL's disk driver starts its file afresh when the device opens again.
    ASSERT_TRUE(flipUntilOutput(BytesPerSecond * 3 / 2)) << "the reopened device wrote nothing";
    EndKit();
    const std::string lines = said.stop();
    EXPECT_EQ(CountOf(lines, "lanewarden: the audio device went away"), 1) << lines;
    EXPECT_EQ(CountOf(lines, "lanewarden: the audio device is back"), 1) << lines;
    EXPECT_EQ(CountOf(lines, "\n"), 2) << lines;
    EXPECT_GT(PeakBetween(output, BytesPerSecond, BytesPerSecond * 3 / 2), 1000)
        << "no music from the reopened device";
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where each Ogg page of the stream starts.
std::vector<size_t> OggPages(const std::vector<unsigned char>& bytes)
{
    std::vector<size_t> pages;
    for (size_t at = 0; at + 27 <= bytes.size();) {
        pages.push_back(at);
        size_t length = 27 + bytes[at + 26];
        for (size_t i = 0; i < bytes[at + 26]; i++)
            length += bytes[at + 27 + i];
        at += length;
    }
    return pages;
}

// The title theme with one page a few seconds in damaged as a disk or a
// download damages it: a byte of its sound changed, or its start lost.
struct DamageCase {
    const char* name;
    std::function<void(std::vector<unsigned char>&, size_t page)> damage;
    const char* reason;  // the line's reason, after the page's byte
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

const DamageCase DamageCases[] = {
    {"AByteOfSound", [](std::vector<unsigned char>& b, size_t page) { b[page + 200] ^= 0x5A; },
     " fails its checksum"},
    {"ItsStart", [](std::vector<unsigned char>& b, size_t page) { b[page] = 'X'; }, ", where one should"},
};

class SoundDamageTest : public SoundKitTest, public ::testing::WithParamInterface<DamageCase> {};

// The damage is named once, with the file and where it lies, and the theme
// plays on (up to the damage, then from its start again).
TEST_P(SoundDamageTest, ADamagedThemeIsNamedOnceAndPlaysOn)
{
    std::vector<unsigned char> bytes = ReadBytes(std::string(LANEWARDEN_SOURCE_DIR) +
                                                 "/sound/TitleTheme.ogg");
    const std::vector<size_t> pages = OggPages(bytes);
    ASSERT_GT(pages.size(), 20u);
    size_t page = 0;
    for (size_t at : pages)
        if (at >= bytes.size() / 8 && page == 0)
            page = at;
    std::string reason = std::string(GetParam().reason);
    GetParam().damage(bytes, page);
    const std::string theme = (dir / "TitleTheme.ogg").string();
    WriteBytes(theme, bytes);

    StderrCapture said(dir / "stderr.txt");
    PlayMusic(LoadMusic(theme.c_str()), true, 0);
    ASSERT_TRUE(flipUntilOutput(BytesPerSecond * 6)) << "the audio device wrote nothing";
    EndKit();
    const std::string lines = said.stop();

    const std::string where = "at byte " + std::to_string(page);
    EXPECT_NE(lines.find("lanewarden: music \"" + theme + "\" is damaged: "), std::string::npos) << lines;
    EXPECT_NE(lines.find(where), std::string::npos) << lines;
    EXPECT_NE(lines.find(reason), std::string::npos) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    // Never a second of silence once it has begun.
    for (long second = 1; second < 6; second++)
        EXPECT_GT(PeakBetween(output, second * BytesPerSecond, (second + 1) * BytesPerSecond), 300)
            << "silent in second " << second + 1;
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundDamageTest, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file the kit cannot use, in place of an effect: one line naming the
// file and why, and nothing waits for it, not even a pipe no one writes.
struct OddFileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

void PrintTo(const OddFileCase& c, std::ostream* out)
{
    *out << c.name;
}

const OddFileCase OddFileCases[] = {
    {"Missing", [](const std::string&) {}, "No such file or directory"},
    {"AFolder", [](const std::string& path) { std::filesystem::create_directory(path); },
     "it is a directory"},
    {"Empty", [](const std::string& path) { WriteBytes(path, {}); }, "empty file"},
    {"Text",
     [](const std::string& path) {
         WriteBytes(path, {'h', 'i', '\n'});
     },
     "not a WAV or Ogg Vorbis file"},
#if !defined(_WIN32)
    {"ANamedPipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
     "not a regular file"},
#endif
    {"InAMissingFolder", [](const std::string&) {}, "No such file or directory"},
};

class SoundOddFileTest : public SoundKitTest, public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(SoundOddFileTest, IsNamedWithItsReasonAndNothingWaitsForIt)
{
    const OddFileCase& c = GetParam();
    const std::string path =
        (std::string(c.name) == "InAMissingFolder" ? dir / "sound" / "Shot.wav" : dir / "Shot.wav").string();
    c.make(path);
    StderrCapture said(dir / "stderr.txt");
    const SoundHandle shot = LoadSound(path.c_str());
    ASSERT_TRUE(flipUntilOutput(BytesPerSecond / 2)) << "the audio device wrote nothing";
    PlaySound(shot);
    // The kit's end waits for the sounds to load; a pipe opened for reading
    // would wait for a writer forever. Past the deadline, one comes. The end
    // runs on this thread, which owns the window (Windows lets no other
    // thread destroy it).
    std::atomic<bool> ended = false;
    std::thread rescue([&] {
        const double deadline = Now() + 5.0;
        while (!ended && Now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
#if !defined(_WIN32)
        if (!ended) {
            const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
        }
#endif
    });
    const double start = Now();
    EndKit();
    ended = true;
    const bool endedInTime = Now() - start < 5.0;
    rescue.join();
    const std::string lines = said.stop();
    EXPECT_TRUE(endedInTime) << "the kit's end waited for the file";
    EXPECT_EQ(lines, "lanewarden: sound \"" + path + "\" cannot be loaded: " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, SoundOddFileTest, ::testing::ValuesIn(OddFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
