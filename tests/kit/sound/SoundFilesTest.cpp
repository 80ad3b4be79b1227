// Every sound file the game names: there, decodable by SDL2_mixer, of the
// expected layout and length, clean at its ends, levelled alike; themes
// that loop without a click.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/core/SdlDataFolder.h"
#include "sound/SoundTables.h"

namespace {

constexpr int Rate = 44100;

std::string SourcePath(const std::string& file)
{
    return std::string(LANEWARDEN_SOURCE_DIR) + "/" + file;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t Le32(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

struct WavFile {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// A RIFF WAVE file's format chunk and 16-bit samples; false if malformed.
bool ReadWav(const std::vector<uint8_t>& bytes, WavFile* wav)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t at = 12;
    bool haveFormat = false, haveData = false;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Le32(&bytes[at + 4]);
        const uint8_t* body = &bytes[at + 8];
        if (at + 8 + size > bytes.size())
            return false;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            wav->format = Le16(body);
            wav->channels = Le16(body + 2);
            wav->rate = static_cast<int>(Le32(body + 4));
            wav->bits = Le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            wav->samples.resize(size / 2);
            std::memcpy(wav->samples.data(), body, wav->samples.size() * 2);
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    return haveFormat && haveData;
}

// An Ogg Vorbis file's identification header: channels and rate.
bool ReadVorbisHeader(const std::vector<uint8_t>& bytes, int* channels, int* rate)
{
    // The first page holds only the identification packet.
    if (bytes.size() < 58 || std::memcmp(bytes.data(), "OggS", 4) != 0)
        return false;
    const size_t packet = 27 + bytes[26];
    if (bytes.size() < packet + 16 || bytes[packet] != 1 || std::memcmp(&bytes[packet + 1], "vorbis", 6) != 0)
        return false;
    *channels = bytes[packet + 11];
    *rate = static_cast<int>(Le32(&bytes[packet + 12]));
    return true;
}

double Db(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-9));
}

// The RMS of the loudest 50 ms, relative to full scale.
double LoudestWindowDb(const std::vector<int16_t>& samples, int channels)
{
    const size_t window = static_cast<size_t>(Rate / 20) * channels;
    double best = 0.0;
    for (size_t start = 0; start + window <= samples.size(); start += window / 4) {
        double sum = 0.0;
        for (size_t i = start; i < start + window; i++)
            sum += static_cast<double>(samples[i]) * samples[i];
        best = std::max(best, std::sqrt(sum / window) / 32768.0);
    }
    return Db(best);
}

int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The length each piece of music is written to: a whole number of bars
// (and a sting's tail), in frames at 44.1 kHz.
struct MusicLength {
    const char* file;
    long frames;
};
constexpr MusicLength MusicLengths[] = {
    {"sound/TitleTheme.ogg", 846720},  // 32 beats at 100 a minute
    {"sound/PlayTheme.ogg", 1354752},  // 64 beats at 125
    {"sound/BossTheme.ogg", 1128960},  // 64 beats at 150
    {"sound/WonSting.ogg", 264600},    // 8 beats and 4 of tail at 120
    {"sound/LostSting.ogg", 317520},   // 8 beats and 4 of tail at 100
};

// SDL2_mixer with the dummy driver at exactly the files' own format, so a
// decoded file keeps its frames one for one.
class SoundFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudioDevice(Rate, AUDIO_S16SYS, 2, 1024, nullptr, 0), 0) << Mix_GetError();
    }
    static void TearDownTestSuite()
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    // The file decoded to the mixer's 44.1 kHz stereo; empty if it fails.
    static std::vector<int16_t> Decode(const std::string& file)
    {
        Mix_Chunk* chunk = Mix_LoadWAV(SourcePath(file).c_str());
        if (!chunk) {
            ADD_FAILURE() << file << " does not decode: " << Mix_GetError();
            return {};
        }
        std::vector<int16_t> samples(chunk->alen / 2);
        std::memcpy(samples.data(), chunk->abuf, samples.size() * 2);
        Mix_FreeChunk(chunk);
        return samples;
    }
};

}  // namespace

TEST_F(SoundFilesTest, EffectsAreShortMonoClipFreeAndLevelledAlike)
{
    double quietest = 0.0, loudest = -200.0;
    for (const EffectFile& effect : EffectFiles) {
        SCOPED_TRACE(effect.file);
        WavFile wav;
        ASSERT_TRUE(ReadWav(ReadFile(SourcePath(effect.file)), &wav)) << "missing or not a WAV file";
        EXPECT_EQ(wav.format, 1);  // plain PCM
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, Rate);
        EXPECT_EQ(wav.bits, 16);
        const double seconds = static_cast<double>(wav.samples.size()) / Rate;
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 2.5);
        // Headroom, so a few at once do not clip, and silent ends, so none
        // starts or stops with a click.
        EXPECT_LE(Peak(wav.samples), 29300);  // -1 dBFS
        EXPECT_LE(std::abs(wav.samples.front()), 100);
        EXPECT_LE(std::abs(wav.samples.back()), 100);
        const double level = LoudestWindowDb(wav.samples, 1);
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
        // Decoded by the mixer, doubled to stereo, frame for frame.
        EXPECT_EQ(Decode(effect.file).size(), wav.samples.size() * 2);
    }
    // Frequent sounds sit a few dB under the rare big ones, no more.
    EXPECT_LE(loudest - quietest, 8.0);
    EXPECT_GE(quietest, -25.0);
}

TEST_F(SoundFilesTest, MusicIsStereoVorbisOfItsWrittenLength)
{
    for (const ThemeFile& theme : ThemeFiles) {
        if (!theme.file)
            continue;
        SCOPED_TRACE(theme.file);
        const MusicLength* length = std::find_if(
            std::begin(MusicLengths), std::end(MusicLengths),
            [&](const MusicLength& m) { return std::strcmp(m.file, theme.file) == 0; });
        ASSERT_NE(length, std::end(MusicLengths)) << "no length known";
        int channels = 0, rate = 0;
        ASSERT_TRUE(ReadVorbisHeader(ReadFile(SourcePath(theme.file)), &channels, &rate))
            << "missing or not Ogg Vorbis";
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(rate, Rate);
        const std::vector<int16_t> samples = Decode(theme.file);
        EXPECT_EQ(static_cast<long>(samples.size()) / 2, length->frames);
        EXPECT_LE(Peak(samples), 32000);  // no clipped peaks
        if (!theme.loop && !samples.empty()) {
            // A sting dies away to silence.
            EXPECT_LE(std::abs(samples[samples.size() - 1]), 100);
            EXPECT_LE(std::abs(samples[samples.size() - 2]), 100);
        }
    }
}

TEST_F(SoundFilesTest, ThemesLoopWithoutAClick)
{
    // Played around, the step from the last frame to the first must look
    // like any step inside the music: no larger than nine in ten of them.
    for (const ThemeFile& theme : ThemeFiles) {
        if (!theme.file || !theme.loop)
            continue;
        SCOPED_TRACE(theme.file);
        const std::vector<int16_t> samples = Decode(theme.file);
        ASSERT_GT(samples.size(), 4u);
        const size_t frames = samples.size() / 2;
        for (int channel = 0; channel < 2; channel++) {
            SCOPED_TRACE(channel);
            std::vector<int> steps;
            steps.reserve(frames);
            for (size_t i = 0; i + 1 < frames; i++)
                steps.push_back(std::abs(samples[(i + 1) * 2 + channel] - samples[i * 2 + channel]));
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 9 / 10, steps.end());
            const int ninetieth = steps[steps.size() * 9 / 10];
            const int seam = std::abs(samples[channel] - samples[(frames - 1) * 2 + channel]);
            EXPECT_LE(seam, ninetieth);
        }
    }
}

TEST_F(SoundFilesTest, TheSoundFolderHoldsOnlyTheFilesTheGameNames)
{
    std::set<std::string> named = {SdlDataMarks[static_cast<int>(SdlData::Sounds)]};
    for (const EffectFile& effect : EffectFiles)
        named.insert(effect.file);
    for (const ThemeFile& theme : ThemeFiles)
        if (theme.file)
            named.insert(theme.file);
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(SourcePath("sound")))
        present.insert("sound/" + entry.path().filename().string());
    EXPECT_EQ(present, named);
}
