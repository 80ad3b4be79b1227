// The built game beside a real PulseAudio server that dies during play and
// comes back: the server is the test's own, with its runtime folder, socket
// and home in the test's folder (it never meets a player's server), and a
// null sink whose monitor parec records. Every wait is for what it checks:
// the server answering pactl, the game's stream on it, its lines on
// standard error, the recording loud or silent.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "GameWindow.h"

namespace {

// What parec records: 44.1 kHz, stereo, signed 16-bit.
constexpr long BytesPerSecond = 44100 * 4;

long FileSize(const std::string& path)
{
    struct stat s;
    return stat(path.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : 0;
}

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
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

int CountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        count += text.substr(at, end - at).find(part) != std::string::npos;
    return count;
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
    std::string pulseaudio, pactl, parec;
    std::filesystem::path runtime, socket, clientConfig;
    pid_t pulseServer = -1, recorder = -1;
    std::string recording;
    int recordings = 0, servers = 0;

    void SetUp() override
    {
        GameWindowTest::SetUp();
        pulseaudio = FindProgram("pulseaudio");
        pactl = FindProgram("pactl");
        parec = FindProgram("parec");
        if (pulseaudio.empty() || pactl.empty() || parec.empty())
            GTEST_SKIP() << "pulseaudio, pactl or parec missing (scripts/install-deps.sh --tests)";
        runtime = runtimeDir;  // the game's own, short enough for a socket's path
        socket = runtime / "pulse" / "native";
        std::filesystem::create_directories(runtime / "pulse");
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(dir / "pulse-home");
        // No client starts a server of its own while the test's is away.
        clientConfig = dir / "client.conf";
        std::ofstream(clientConfig) << "autospawn = no\n";
        // The game finds the server where a desktop session has it.
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("PULSE_CLIENTCONFIG", clientConfig.c_str(), 1);
        unsetenv("PULSE_SERVER");
        unsetenv("SDL_AUDIODRIVER");
    }

    void TearDown() override
    {
        stopRecording();
        if (pulseServer > 0)
            Stop(pulseServer);
        pulseServer = -1;
        GameWindowTest::TearDown();
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("PULSE_CLIENTCONFIG");
    }

    // pactl, parec and the server itself: everything in the test's folder.
    SpawnOptions pulse(const std::vector<std::string>& argv) const
    {
        SpawnOptions o;
        o.argv = argv;
        const std::string home = (dir / "pulse-home").string();
        o.env = {{"HOME", home},
                 {"XDG_CONFIG_HOME", home + "/.config"},
                 {"XDG_RUNTIME_DIR", runtime.string()},
                 {"PULSE_RUNTIME_PATH", (runtime / "pulse").string()},
                 {"PULSE_STATE_PATH", home + "/state"},
                 {"PULSE_CLIENTCONFIG", clientConfig.string()},
                 {"PULSE_SERVER", "unix:" + socket.string()}};
        // Off the desktop's session bus, where a player's own server holds
        // the name this one would take, and would keep it from starting.
        o.unsetEnv = {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"};
        return o;
    }

    std::string pactlSays(const std::vector<std::string>& args) const
    {
        std::vector<std::string> argv{pactl};
        argv.insert(argv.end(), args.begin(), args.end());
        SpawnOptions o = pulse(argv);
        o.stderrPath = (dir / "pactl-stderr.txt").string();
        int status = 0;
        const std::string out = RunAndRead(o, 10.0, &status);
        return status == 0 ? out : "";
    }

    // The server with no configuration of its own: the socket and a null
    // sink, the default, whose monitor holds what it plays.
    void startServer()
    {
        SpawnOptions o = pulse({pulseaudio, "-n", "--daemonize=no", "--exit-idle-time=-1",
                                "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr", "-L",
                                "module-native-protocol-unix auth-anonymous=1 socket=" + socket.string(),
                                "-L", "module-null-sink sink_name=lanewarden_test"});
        o.stderrPath = (dir / ("pulseaudio-" + std::to_string(servers++) + ".txt")).string();
        std::string error;
        pulseServer = Spawn(o, &error);
        ASSERT_GT(pulseServer, 0) << error;
        ASSERT_TRUE(Until(30.0, [&] { return !pactlSays({"info"}).empty(); })) << "the server never answered";
    }

    void killServer()
    {
        ASSERT_EQ(kill(pulseServer, SIGKILL), 0);
        int status = 0;
        ASSERT_TRUE(WaitFor(pulseServer, 10.0, &status));
        pulseServer = -1;
    }

    // The game's stream on the server.
    bool gameStreamThere() const { return !pactlSays({"list", "short", "sink-inputs"}).empty(); }

    void startRecording()
    {
        recording = (dir / ("monitor-" + std::to_string(recordings++) + ".raw")).string();
        SpawnOptions o = pulse({parec, "--device=lanewarden_test.monitor", "--format=s16le", "--rate=44100",
                                "--channels=2", "--latency-msec=50", "--raw"});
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

    // The title's back layer scrolls every frame: `count` new frames shown.
    bool framesGoOn(int count)
    {
        Screenshot last = screenshot();
        int changes = 0;
        bool held = false;
        screenshotUntil(
            20.0,
            [&](const Screenshot& s) {
                changes += s.rgb != last.rgb;
                last = s;
                return changes >= count;
            },
            &held);
        return held;
    }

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
    EXPECT_TRUE(framesGoOn(10)) << "the game stopped showing frames without its sound server";

    ASSERT_NO_FATAL_FAILURE(startServer());
    EXPECT_TRUE(Until(30.0, [&] { return CountLines(gameStderr(), "audio device is back") > 0; }))
        << "the game never said its sound was back: " << gameStderr();
    ASSERT_TRUE(Until(30.0, [&] { return gameStreamThere(); })) << "the game's sound never came back";
    ASSERT_NO_FATAL_FAILURE(startRecording());
    // Still muted: a whole second of silence once its stream is back.
    ASSERT_TRUE(Until(30.0, [&] { return PeakOfLast(recording, 0, BytesPerSecond) >= 0; }));
    EXPECT_EQ(PeakOfLast(recording, 0, BytesPerSecond), 0) << "the mute was lost with the device";
    EXPECT_TRUE(pressMUntil([&] { return recordingLoud(0); })) << "no music after the server came back";
    EXPECT_TRUE(framesGoOn(3));

    const std::string errors = gameStderr();
    EXPECT_EQ(CountLines(errors, "lanewarden: the audio device went away"), 1) << errors;
    EXPECT_EQ(CountLines(errors, "lanewarden: the audio device is back"), 1) << errors;
    EXPECT_EQ(CountLines(errors, "lanewarden"), 2) << errors;
    EXPECT_FALSE(waitExit(0.0).has_value()) << "the game ended";
}
