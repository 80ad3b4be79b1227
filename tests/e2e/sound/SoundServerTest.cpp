// The built game beside a real PulseAudio server that dies during play and
// comes back: the server is the test's own, with its runtime folder, socket
// and home in the test's folder (it never meets a player's server), and a
// null sink whose monitor parec records. Every wait is for what it checks:
// the server answering pactl, the game's stream on it, its lines on
// standard error, the recording loud or silent.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "GameWindow.h"
#include "support/MixFile.h"

namespace {

// The loudest sample of the recording's last `bytes`, once it holds that
// many past `from`; -1 before then.
int PeakOfLast(const std::string& path, long from, long bytes)
{
    const long size = FileSize(path) & ~3L;
    if (size - from < bytes)
        return -1;
    std::ifstream in(path, std::ios::binary);
    in.seekg(size - bytes);
    std::vector<int16_t> samples(static_cast<size_t>(bytes) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(bytes));
    return Peak(samples);
}

bool Until(double seconds, const std::function<bool()>& ok)
{
    const double end = Now() + seconds;
    while (!ok()) {
        if (Now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

class SoundServerTest : public GameWindowTest {
protected:
    std::string parec;
    SoundServer server;
    pid_t recorder = -1;
    std::string recording;
    int recordings = 0;

    void SetUp() override
    {
        GameWindowTest::SetUp();
        parec = FindProgram("parec");
        if (FindProgram("pulseaudio").empty() || FindProgram("pactl").empty() || parec.empty())
            GTEST_SKIP() << "pulseaudio, pactl or parec missing (scripts/install-deps.sh --tests)";
        // The game finds the server where a desktop session has it: in its
        // runtime folder, which the fixture hands it.
        setenv("PULSE_CLIENTCONFIG", (dir / "pulse-home/client.conf").c_str(), 1);
        unsetenv("PULSE_SERVER");
        unsetenv("SDL_AUDIODRIVER");
    }

    void TearDown() override
    {
        stopRecording();
        StopSoundServer(&server);
        GameWindowTest::TearDown();
        unsetenv("PULSE_CLIENTCONFIG");
    }

    void startServer()
    {
        std::string error;
        ASSERT_TRUE(StartSoundServer(&server, runtimeDir.string(), (dir / "pulse-home").string(), &error))
            << error;
    }

    void killServer()
    {
        ASSERT_EQ(kill(server.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_TRUE(WaitFor(server.pid, 10.0, &status));
        server.pid = -1;
    }

    // The game's stream on the server.
    bool gameStreamThere() const { return !AskSoundServer(server, {"list", "short", "sink-inputs"}).empty(); }

    void startRecording()
    {
        recording = (dir / ("monitor-" + std::to_string(recordings++) + ".raw")).string();
        SpawnOptions o;
        o.argv = {parec,
                  "--device=lanewarden_test.monitor",
                  "--format=s16le",
                  "--rate=44100",
                  "--channels=2",
                  "--latency-msec=50",
                  "--raw"};
        o.env = server.env();
        o.unsetEnv = SoundServer::unsetEnv();
        o.stdoutPath = recording;
        o.stderrPath = recording + ".stderr.txt";
        std::string error;
        recorder = Spawn(o, &error);
        ASSERT_GT(recorder, 0) << error;
    }

    void stopRecording()
    {
        if (recorder > 0)
            Stop(recorder);
        recorder = -1;
    }

    // A tenth of full scale somewhere in the recording's last quarter second.
    bool recordingLoud(long from) const { return PeakOfLast(recording, from, BytesPerSecond / 4) > 3000; }
    bool recordingSilentFor(long from, long bytes) const { return PeakOfLast(recording, from, bytes) == 0; }

    // M held until the recording shows its effect.
    bool pressMUntil(const std::function<bool()>& heard)
    {
        xdotool({"keydown", "m"});
        const bool ok = Until(20.0, heard);
        xdotool({"keyup", "m"});
        return ok;
    }
};

// The server killed with the title's music muted, then started again: the
// game plays on at every frame meanwhile, says the loss and the return in
// one line each, and its stream comes back to the server still muted; M
// then brings the title's music back.
TEST_F(SoundServerTest, AServerThatDiesAndComesBackBringsTheMusicBack)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(Until(30.0, [&] { return gameStreamThere(); }))
        << "the game's sound never reached the server";
    ASSERT_NO_FATAL_FAILURE(startRecording());
    ASSERT_TRUE(Until(30.0, [&] { return recordingLoud(0); })) << "the title's music was not heard";
    const long loud = FileSize(recording);
    ASSERT_TRUE(pressMUntil([&] { return recordingSilentFor(loud, BytesPerSecond / 2); }))
        << "M did not mute";
    stopRecording();

    ASSERT_NO_FATAL_FAILURE(killServer());
    ASSERT_TRUE(Until(30.0, [&] { return CountLines(gameStderr(), "audio device went away") > 0; }))
        << "the game said nothing of the lost sound: " << gameStderr();
    EXPECT_TRUE(framesShown(10)) << "the game stopped showing frames without its sound server";

    ASSERT_NO_FATAL_FAILURE(startServer());
    EXPECT_TRUE(Until(30.0, [&] { return CountLines(gameStderr(), "audio device is back") > 0; }))
        << "the game never said its sound was back: " << gameStderr();
    ASSERT_TRUE(Until(30.0, [&] { return gameStreamThere(); })) << "the game's sound never came back";
    ASSERT_NO_FATAL_FAILURE(startRecording());
    // Still muted: a whole second of silence once its stream is back.
    ASSERT_TRUE(Until(30.0, [&] { return PeakOfLast(recording, 0, BytesPerSecond) >= 0; }));
    EXPECT_EQ(PeakOfLast(recording, 0, BytesPerSecond), 0) << "the mute was lost with the device";
    EXPECT_TRUE(pressMUntil([&] { return recordingLoud(0); })) << "no music after the server came back";
    EXPECT_TRUE(framesShown(3));

    const std::string errors = gameStderr();
    EXPECT_EQ(CountLines(errors, "lanewarden: the audio device went away"), 1) << errors;
    EXPECT_EQ(CountLines(errors, "lanewarden: the audio device is back"), 1) << errors;
    EXPECT_EQ(CountLines(errors, "lanewarden"), 2) << errors;
    EXPECT_FALSE(waitExit(0.0).has_value()) << "the game ended";
}
