// lanewarden-bench: how fast the real game runs on this machine.
//
//   lanewarden-bench [--frames N] [--startup-runs N] [--headless-seconds S]
//                    [--breakdown]
//
// Prints one table, in Markdown (docs/benchmarks.md pastes it as it is),
// each figure beside its target, ", missed" where it misses it:
// - headless speed: whole games through the headless kit, frames per second
//   (lanewarden-bench-headless, run as a child: the two kits cannot share
//   one program);
// - start-up: the real lanewarden binary from its spawn to its first title
//   frame shown, which the SDL kit reports when LANEWARDEN_REPORT_FIRST_FRAME
//   is set, against the floor: lanewarden-bench-floor, a bare SDL program
//   that opens a window of the same size and shows one black frame through
//   the window's own surface (no renderer, no OpenGL), spawned in turns
//   with the game. Absolute
//   times do not carry from machine to machine; their ratio does;
// - frame cost in the real SDL kit at 1920 x 1080 with pacing off, in the two
//   heaviest scenes, set up by the game's own start-up and scene steps with
//   record fields placed so that everything the play frame can draw is on
//   screen at once: median and 99th percentile;
// - pacing: the same play frames with pacing on, the rate over N frames and
//   how far a frame interval strays from 1/60 s;
// - sound: how much later the first title frame comes with sound than with
//   no audio device, and what mixing the boss theme and a hail of effects
//   adds to the heaviest play frame. Sound goes to SDL's disk driver
//   writing to /dev/null: the mixing is real, no sound card is needed.
// --breakdown adds where the heavy frames' time goes, draw step by step.
// With no DISPLAY it starts its own Xvfb. The pictures come from img/ in the
// working directory, else from the source tree the benchmark was built from.
#include <fcntl.h>
#include <poll.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HeaviestField.h"
#include "Process.h"
#include "app/Game.h"
#include "app/PlayDraw.h"
#include "platform/sdl/SdlKit.h"
#include "sound/Sounds.h"
#include "support/Place.h"

#ifndef LANEWARDEN_SOURCE_DIR
#define LANEWARDEN_SOURCE_DIR "."
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The value below which `share` of the sorted samples lie (nearest rank).
double Percentile(std::vector<double> samples, double share)
{
    if (samples.empty())
        return NAN;
    std::sort(samples.begin(), samples.end());
    size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(samples.size())));
    rank = std::clamp<size_t>(rank, 1, samples.size());
    return samples[rank - 1];
}

double Median(const std::vector<double>& samples)
{
    return Percentile(samples, 0.5);
}

void PlayFrame()
{
    StepScenePlay(globalField, collision, result);
}

// Runs `count` loop iterations of the play scene on `field` (put back
// before each), returning each iteration's cost in ms, or, with `ends`,
// the time at which each one finished.
std::vector<double> TimeFrames(const GameRecords& field, int count, std::vector<Clock::time_point>* ends)
{
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        RestoreGameRecords(field);
        scene = ScenePlay;
        const auto start = Clock::now();
        PumpMessages();
        PlayFrame();
        const auto end = Clock::now();
        ms.push_back(Ms(end - start));
        if (ends)
            ends->push_back(end);
    }
    return ms;
}

// Every effect the busiest play can cue, each as often as the sound module
// lets it sound, the rare events (no gap of their own) twice a second: the
// effects of frame n of such a game.
void PlayHail(long n)
{
    for (int e = 0; e < EffectCount; e++) {
        const int gap = EffectFiles[e].minGapFrames;
        if (n % (gap > 1 ? gap : 30) == 0)
            PlaySound(sounds.effect[e]);
    }
}

double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// What mixing costs the machine, whatever else runs on it: the process's
// CPU time over `frames` frames at the game's pace with nothing else to do,
// mixing the boss theme and the hail, less the same with the mixer paused;
// per frame.
double MixingCpuPerFrame(int frames)
{
    PlayMusic(sounds.music[static_cast<int>(Theme::Boss)], true, 0);
    double used[2] = {0.0, 0.0};
    for (const bool on : {false, true}) {
        SdlKitPauseSound(!on);
        const double start = ProcessCpuMs();
        for (long n = 0; n < frames; n++) {
            if (on)
                PlayHail(n);
            std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 / 60));
        }
        used[on] = ProcessCpuMs() - start;
    }
    SdlKitPauseSound(false);
    FadeOutMusic(0);
    return (used[1] - used[0]) / frames;
}

// The heaviest play frame in alternating blocks: with the mixer paused,
// and mixing the boss theme and every effect the busiest play can cue, each
// as often as the sound module lets it sound.
void TimeMixing(const GameRecords& field, int count, std::vector<double>* silent, std::vector<double>* mixing)
{
    constexpr int Block = 50;
    PlayMusic(sounds.music[static_cast<int>(Theme::Boss)], true, 0);
    long n = 0;
    for (int done = 0; done < count; done += Block) {
        for (const bool on : {false, true}) {
            SdlKitPauseSound(!on);
            for (int i = 0; i < Block; i++, n++) {
                RestoreGameRecords(field);
                scene = ScenePlay;
                const auto start = Clock::now();
                PumpMessages();
                PlayFrame();
                if (on)
                    PlayHail(n);
                (on ? mixing : silent)->push_back(Ms(Clock::now() - start));
            }
        }
    }
    SdlKitPauseSound(false);
    FadeOutMusic(0);
}

// Where a heavy frame's time goes: the play frame's draw steps one by one
// (the scene loop's own list), then the result steps and the flip. Updates
// are left out: they draw nothing.
struct Part {
    const char* name;
    std::vector<double> ms;
};

std::vector<Part> BreakDown(const GameRecords& field, int count, bool ended)
{
    std::vector<Part> parts;
    for (const PlayDrawStep& step : PlayDrawSteps)
        parts.push_back({step.name, {}});
    parts.push_back({"result", {}});
    parts.push_back({"flip (show the frame)", {}});

    for (int n = 0; n < count; n++) {
        RestoreGameRecords(field);
        PumpMessages();
        size_t k = 0;
        auto time = [&](auto&& step) {
            const auto start = Clock::now();
            step();
            parts[k++].ms.push_back(Ms(Clock::now() - start));
        };
        for (const PlayDrawStep& step : PlayDrawSteps)
            time([&] { step.draw(globalField); });
        time([ended] {
            if (ended)
                ShowResult(result, enemyManager, player, endurance);
        });
        time([] { FlipScreen(); });
    }
    return parts;
}

// --- the table ---

// Every target once: the table shows it and the check holds the figure to
// it. A figure meets its target when it lies in [low, high].
struct Target {
    const char* shown;
    double low, high;
};
constexpr double Unbounded = std::numeric_limits<double>::infinity();
constexpr Target NoTarget{"—", -Unbounded, Unbounded};
constexpr Target HeadlessSpeed{"≥ 500,000 fps", 500000.0, Unbounded};
constexpr Target StartUpRatio{"≤ 1.5 ×", -Unbounded, 1.5};
constexpr Target SoundStartDelay{"≤ 20 ms", -Unbounded, 20.0};
constexpr Target FrameMedian{"≤ 4.2 ms", -Unbounded, 4.2};  // a quarter of 1/60 s
constexpr Target FrameP99{"≤ 12 ms", -Unbounded, 12.0};
constexpr Target MixingFrameMedian{"≤ 8.3 ms", -Unbounded, 8.3};
constexpr Target MixingAdds{"≤ 0.3 ms", -Unbounded, 0.3};
constexpr Target MixingCpu{"≤ 0.3 ms", -Unbounded, 0.3};
constexpr Target PacedRate{"60.0 ± 0.3 fps", 59.7, 60.3};
constexpr Target PacingStray{"≤ 2 ms", -Unbounded, 2.0};

struct Row {
    std::string what;
    std::string measured;
    const Target* target;
    bool ok;
};

// A row for a measured figure, checked against its target.
Row Measured(std::string what, std::string measured, double value, const Target& target)
{
    return {std::move(what), std::move(measured), &target, value >= target.low && value <= target.high};
}

// A row for a figure that could not be measured.
Row NotMeasured(std::string what, const Target& target)
{
    return {std::move(what), "-", &target, &target == &NoTarget};
}

// A cell of a Markdown table: its own bars escaped.
std::string Cell(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += '\\';
        out += c;
    }
    return out;
}

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Thousands(double value)
{
    std::string digits = std::to_string(static_cast<long long>(std::llround(value)));
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

std::string CpuModel()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) {
            size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    utsname u;
    return uname(&u) == 0 ? u.machine : "unknown CPU";
}

// The 1-minute load average: other work on the machine shows in every
// figure, so the table says how busy it was.
std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string first;
    return in >> first ? first : "unknown";
}

// --- the parts ---

struct Headless {
    bool ok = false;
    double fps = 0;
    long games = 0;
    long frames = 0;
    std::string error;
};

Headless MeasureHeadless(double seconds)
{
    Headless h;
    SpawnOptions o;
    o.argv = {ExecutableDir() + "/lanewarden-bench-headless", Format("%.3f", seconds), "img"};
    int status = 0;
    const std::string out = RunAndRead(o, seconds * 10 + 60, &status);
    double elapsed = 0;
    if (status != 0 ||
        std::sscanf(out.c_str(), "frames=%ld seconds=%lf games=%ld", &h.frames, &elapsed, &h.games) != 3 ||
        elapsed <= 0) {
        h.error = "lanewarden-bench-headless failed: " + out;
        return h;
    }
    h.fps = static_cast<double>(h.frames) / elapsed;
    h.ok = true;
    return h;
}

// Sound through SDL's disk driver into /dev/null, or no audio device.
const std::vector<std::pair<std::string, std::string>> WithSound = {{"SDL_AUDIODRIVER", "disk"},
                                                                    {"SDL_DISKAUDIOFILE", "/dev/null"}};
const std::vector<std::pair<std::string, std::string>> WithoutSound = {{"SDL_AUDIODRIVER", "dummy"}};

// Spawns `program` (the game, or the floor) with `env`, reads its report
// of the first frame shown from its standard error, then stops it.
// Milliseconds, or NAN.
double MeasureStartUp(const std::string& program, const std::vector<std::pair<std::string, std::string>>& env,
                      std::string* error)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return NAN;
    SpawnOptions o;
    o.argv = {ExecutableDir() + "/" + program};
    o.env = {{"LANEWARDEN_REPORT_FIRST_FRAME", "1"}};
    o.env.insert(o.env.end(), env.begin(), env.end());
    o.stderrFd = pipeFds[1];
    const auto spawned = Clock::now();
    pid_t pid = Spawn(o, error);
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return NAN;
    }
    std::string text;
    const char* marker = "first frame shown at ";
    long long shownNs = -1;
    const double end = Now() + 15.0;
    while (Now() < end && shownNs < 0) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[512];
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        size_t at = text.find(marker);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            shownNs = std::atoll(text.c_str() + at + std::strlen(marker));
    }
    close(pipeFds[0]);
    Stop(pid);
    if (shownNs < 0) {
        if (error)
            *error = program + " reported no first frame: " + text;
        return NAN;
    }
    const long long spawnedNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(spawned.time_since_epoch()).count();
    return static_cast<double>(shownNs - spawnedNs) / 1e6;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time another process has used so far (user and system), in ms.
double ProcessCpuMsOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // Fields 14 and 15, counted after the command's closing bracket.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return NAN;
    std::istringstream fields(stat.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; i++)
        fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The heaviest frames fullscreen on a screen of its own: `--fullscreen WxH`
// runs this in a child (the kit has one window per process), on an Xvfb of
// that size with no window manager, and prints one line for the parent.
int MeasureFullscreenHere(int width, int height, int frames)
{
    XServer xvfb;
    std::string error;
    if (!StartXvfb(&xvfb, width, height, &error)) {
        std::fprintf(stderr, "lanewarden-bench: %s\n", error.c_str());
        return 1;
    }
    setenv("DISPLAY", xvfb.display.c_str(), 1);
    for (const auto& [name, value] : WithSound)
        setenv(name.c_str(), value.c_str(), 1);
    SdlKitSetPacing(false);
    scene = SceneInit;
    if (!StartUpGlobals()) {
        StopXvfb(&xvfb);
        return 1;
    }
    SetWindowed(false);
    const GameRecords play = PlayIntoHeaviestField();
    TimeFrames(play, 60, nullptr);
    // Besides the time each frame takes, the CPU time it costs here and in
    // the X server (which copies each frame into the screen before the flip
    // returns): their sum is near the frame's cost on an idle machine, and
    // other work on the machine moves it far less.
    const double cpuBefore = ThreadCpuMs(), serverBefore = ProcessCpuMsOf(xvfb.pid);
    const std::vector<double> playMs = TimeFrames(play, frames, nullptr);
    const double cpu = (ThreadCpuMs() - cpuBefore) / frames;
    const double server = (ProcessCpuMsOf(xvfb.pid) - serverBefore) / frames;
    RestoreGameRecords(play);
    endurance.endurance = 0;
    result.x = 0.0f;
    GameRecords over;
    SaveGameRecords(&over);
    TimeFrames(over, 60, nullptr);
    const std::vector<double> resultMs = TimeFrames(over, frames, nullptr);
    // What showing the frame costs at this size: the scaling, on the CPU.
    const std::vector<Part> parts = BreakDown(play, frames, false);
    std::printf(
        "play=%.3f play99=%.3f result=%.3f result99=%.3f flip=%.3f cpu=%.3f server=%.3f renderer=%s\n",
        Median(playMs), Percentile(playMs, 0.99), Median(resultMs), Percentile(resultMs, 0.99),
        Median(parts.back().ms), cpu, server, SdlKitRendererName().c_str());
    EndKit();
    StopXvfb(&xvfb);
    return 0;
}

struct Fullscreen {
    bool ok = false;
    double play = 0, play99 = 0, result = 0, result99 = 0, flip = 0, cpu = 0, server = 0;
    std::string renderer, error;
};

Fullscreen MeasureFullscreen(int width, int height, int frames)
{
    Fullscreen f;
    SpawnOptions o;
    o.argv = {ExecutableDir() + "/lanewarden-bench", "--fullscreen",
              std::to_string(width) + "x" + std::to_string(height), "--frames", std::to_string(frames)};
    o.unsetEnv = {"DISPLAY"};
    int status = 0;
    const std::string out = RunAndRead(o, 300, &status);
    char renderer[128] = "";
    if (status != 0 ||
        std::sscanf(
            out.c_str(),
            "play=%lf play99=%lf result=%lf result99=%lf flip=%lf cpu=%lf server=%lf renderer=%127[^\n]",
            &f.play, &f.play99, &f.result, &f.result99, &f.flip, &f.cpu, &f.server, renderer) != 8) {
        f.error = "the fullscreen child failed: " + out;
        return f;
    }
    f.renderer = renderer;
    f.ok = true;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = 600;
    int startupRuns = 9;
    double headlessSeconds = 3.0;
    bool breakdown = false;
    int fullscreenWidth = 0, fullscreenHeight = 0;  // the child's screen, with --fullscreen
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue)
            frames = std::max(10, std::atoi(argv[++i]));
        else if (arg == "--startup-runs" && hasValue)
            startupRuns = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--headless-seconds" && hasValue)
            headlessSeconds = std::max(0.1, std::atof(argv[++i]));
        else if (arg == "--breakdown")
            breakdown = true;
        else if (arg == "--fullscreen" && hasValue &&
                 std::sscanf(argv[++i], "%dx%d", &fullscreenWidth, &fullscreenHeight) == 2)
            continue;
        else {
            std::fprintf(stderr,
                         "usage: lanewarden-bench [--frames N] [--startup-runs N] "
                         "[--headless-seconds S] [--breakdown]\n");
            return 2;
        }
    }

    std::error_code fsError;
    if (!std::filesystem::is_directory("img", fsError) && chdir(LANEWARDEN_SOURCE_DIR) != 0) {
        std::fprintf(stderr, "lanewarden-bench: no img/ here nor in %s\n", LANEWARDEN_SOURCE_DIR);
        return 1;
    }
    if (fullscreenWidth > 0 && fullscreenHeight > 0)
        return MeasureFullscreenHere(fullscreenWidth, fullscreenHeight, frames);

    XServer xvfb;
    std::string display;
    const char* given = std::getenv("DISPLAY");
    if (given && *given) {
        display = std::string("DISPLAY=") + given;
    } else {
        std::string error;
        if (!StartXvfb(&xvfb, 1920, 1080, &error)) {
            std::fprintf(stderr, "lanewarden-bench: no DISPLAY, and %s\n", error.c_str());
            return 1;
        }
        setenv("DISPLAY", xvfb.display.c_str(), 1);
        display = "Xvfb " + xvfb.display + " (started by the benchmark)";
    }

    std::printf("LANEWARDEN benchmark\n");
    std::printf("machine: %u × %s; %s; load average %s\n", std::thread::hardware_concurrency(),
                CpuModel().c_str(), display.c_str(), LoadAverage().c_str());
    std::fflush(stdout);

    std::vector<Row> rows;

    // 1. Headless.
    const Headless headless = MeasureHeadless(headlessSeconds);
    if (headless.ok)
        rows.push_back(Measured("headless: whole games (" + std::to_string(headless.games) + " games, " +
                                    Thousands(static_cast<double>(headless.frames)) + " frames)",
                                Thousands(headless.fps) + " fps", headless.fps, HeadlessSpeed));
    else
        rows.push_back(NotMeasured("headless: " + headless.error, HeadlessSpeed));

    // 2. Start-up, before this process opens a window of its own: the game
    // with sound, without, and the floor in turns, each going first in turn,
    // so none gains from what the run before it left behind.
    std::vector<double> startups, silentStartups, floors;
    std::string startupError;
    for (int i = 0; i < 3 * startupRuns; i++) {
        const int kind = (i + i / 3) % 3;
        const double ms = kind == 2 ? MeasureStartUp("lanewarden-bench-floor", {}, &startupError)
                                    : MeasureStartUp("lanewarden", kind == 0 ? WithSound : WithoutSound,
                                                     &startupError);
        if (!std::isnan(ms))
            (kind == 0 ? startups : kind == 1 ? silentStartups : floors).push_back(ms);
    }
    const auto range = [](const std::vector<double>& ms) {
        return Format("%.0f", *std::min_element(ms.begin(), ms.end())) + " to " +
               Format("%.0f ms", *std::max_element(ms.begin(), ms.end()));
    };
    if (!floors.empty())
        rows.push_back({"start-up floor: a bare SDL window shown, median of " +
                            std::to_string(floors.size()) + " (" + range(floors) + ")",
                        Format("%.0f ms", Median(floors)), &NoTarget, true});
    if (!startups.empty())
        rows.push_back({"start-up: spawn to first title frame, median of " + std::to_string(startups.size()) +
                            " (" + range(startups) + ")",
                        Format("%.0f ms", Median(startups)), &NoTarget, true});
    if (!startups.empty() && !floors.empty()) {
        const double ratio = Median(startups) / Median(floors);
        rows.push_back(Measured("start-up: first title frame / floor, medians", Format("%.2f ×", ratio),
                                ratio, StartUpRatio));
    } else {
        rows.push_back(NotMeasured("start-up: " + startupError, StartUpRatio));
    }
    if (!startups.empty() && !silentStartups.empty()) {
        const double delay = Median(startups) - Median(silentStartups);
        rows.push_back(Measured("start-up: first title frame with sound minus without, medians",
                                Format("%+.0f ms", delay), delay, SoundStartDelay));
    }

    // 3. Frame cost in the real SDL kit, pacing off, sound mixed for real:
    // every frame within a quarter of the 1/60 s budget.
    for (const auto& [name, value] : WithSound)
        setenv(name.c_str(), value.c_str(), 1);
    SdlKitSetPacing(false);
    scene = SceneInit;
    StartUpGlobals();
    const std::string renderer = SdlKitRendererName();
    if (renderer.empty()) {
        std::fprintf(stderr, "lanewarden-bench: the SDL kit did not start\n");
        StopXvfb(&xvfb);
        return 1;
    }
    const GameRecords play = PlayIntoHeaviestField();
    TimeFrames(play, 60, nullptr);  // warm-up
    const std::vector<double> playMs = TimeFrames(play, frames, nullptr);

    RestoreGameRecords(play);
    endurance.endurance = 0;  // play has ended: the field freezes
    result.x = 0.0f;          // and the result has slid in
    GameRecords over;
    SaveGameRecords(&over);
    TimeFrames(over, 60, nullptr);
    const std::vector<double> resultMs = TimeFrames(over, frames, nullptr);

    std::vector<double> silentMs, mixingMs;
    TimeMixing(play, frames, &silentMs, &mixingMs);
    const double mixingCpu = MixingCpuPerFrame(240);

    std::vector<Part> playParts, resultParts;
    if (breakdown) {
        playParts = BreakDown(play, frames, false);
        resultParts = BreakDown(over, frames, true);
    }

    const std::string where = "1920x1080, " + renderer + ", pacing off";
    rows.push_back(Measured("play frame, everything on screen (" + where + "): median",
                            Format("%.2f ms", Median(playMs)), Median(playMs), FrameMedian));
    rows.push_back(Measured("play frame, everything on screen: 99th percentile",
                            Format("%.2f ms", Percentile(playMs, 0.99)), Percentile(playMs, 0.99), FrameP99));
    rows.push_back(Measured("result over the frozen field (" + where + "): median",
                            Format("%.2f ms", Median(resultMs)), Median(resultMs), FrameMedian));
    rows.push_back(Measured("result over the frozen field: 99th percentile",
                            Format("%.2f ms", Percentile(resultMs, 0.99)), Percentile(resultMs, 0.99),
                            FrameP99));

    // The same frames fullscreen on larger screens, where each frame is
    // scaled up to the screen (on the CPU, by the kit).
    for (const auto& [w, h] : {std::pair{2560, 1440}, std::pair{3840, 2160}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        const Fullscreen f = MeasureFullscreen(w, h, frames);
        if (!f.ok) {
            rows.push_back(NotMeasured("fullscreen " + size + ": " + f.error, FrameMedian));
            continue;
        }
        const std::string at = "fullscreen " + size + ", " + f.renderer;
        rows.push_back(
            Measured("play frame (" + at + "): median", Format("%.2f ms", f.play), f.play, FrameMedian));
        rows.push_back(Measured("play frame (" + at + "): 99th percentile", Format("%.2f ms", f.play99),
                                f.play99, FrameP99));
        rows.push_back(Measured("result frame (" + at + "): median", Format("%.2f ms", f.result), f.result,
                                FrameMedian));
        rows.push_back(Measured("result frame (" + at + "): 99th percentile", Format("%.2f ms", f.result99),
                                f.result99, FrameP99));
        rows.push_back({"  of which showing the play frame (" + size + "): median", Format("%.2f ms", f.flip),
                        &NoTarget, true});
        rows.push_back({"  play frame's CPU time (" + size + "): the game's + the X server's",
                        Format("%.2f", f.cpu) + Format(" + %.2f ms", f.server), &NoTarget, true});
    }

    const double mixingCost = Median(mixingMs) - Median(silentMs);
    rows.push_back(Measured("play frame mixing the boss theme and a hail of effects: median",
                            Format("%.2f ms", Median(mixingMs)), Median(mixingMs), MixingFrameMedian));
    rows.push_back(Measured("play frame: what mixing adds to the median (vs. the mixer paused)",
                            Format("%+.2f ms", mixingCost), mixingCost, MixingAdds));
    rows.push_back(Measured("sound: CPU time mixing takes per frame at 60 frames a second",
                            Format("%.3f ms", mixingCpu), mixingCpu, MixingCpu));

    // 4. Pacing on: the heaviest play frames at the game's own pace.
    SdlKitSetPacing(true);
    std::vector<Clock::time_point> ends;
    TimeFrames(play, frames + 1, &ends);
    std::vector<double> strays;
    for (size_t i = 1; i < ends.size(); i++)
        strays.push_back(std::fabs(Ms(ends[i] - ends[i - 1]) - 1000.0 / 60.0));
    const double rate = static_cast<double>(frames) /
                        std::chrono::duration<double>(ends.back() - ends.front()).count();
    const double strayP99 = Percentile(strays, 0.99);
    rows.push_back(Measured("pacing on: frame rate over " + std::to_string(frames) + " frames",
                            Format("%.2f fps", rate), rate, PacedRate));
    rows.push_back(Measured("pacing on: 99th percentile of |interval − 1/60 s|", Format("%.2f ms", strayP99),
                            strayP99, PacingStray));

    EndKit();
    StopXvfb(&xvfb);

    // The table in Markdown, as docs/benchmarks.md shows it: a new
    // measurement is pasted there, never retyped.
    std::printf("\n| figure | measured | target |\n|---|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %s | %s%s |\n", Cell(r.what).c_str(), Cell(r.measured).c_str(), r.target->shown,
                    r.ok ? "" : ", missed");
    if (breakdown) {
        std::printf("\n| where the time goes (median) | play frame | result frame |\n|---|---|---|\n");
        for (size_t i = 0; i < playParts.size(); i++)
            std::printf("| %s | %.2f ms | %.2f ms |\n", Cell(playParts[i].name).c_str(),
                        Median(playParts[i].ms), Median(resultParts[i].ms));
    }
    return 0;
}
