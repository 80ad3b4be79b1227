// lanewarden-replay as its users run it: a separate process, files in,
// one JSON line per shown frame out.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/PictureCases.h"
#include "tools/AnotherUser.h"
#include "tools/Json.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct Outcome {
    int status = -1;  // exit status, or -1 if it did not exit normally
    std::string out;
    std::string err;
};

// An endless script through a named pipe: line(1), line(2), ... written
// until the reader closes it, or until the pipe is dropped when no reader
// ever came.
class EndlessPipe {
public:
    EndlessPipe(fs::path path, const std::function<std::string(long)>& line) : path_(std::move(path))
    {
        EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0) << std::strerror(errno);
        writer_ = std::thread([this, line] {
            // A write after the reader has gone fails with EPIPE instead.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            int fd = -1;
            while (!stop_ && (fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (fd < 0)
                return;
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            std::string chunk;
            for (long i = 1; !stop_;) {
                chunk.clear();
                while (chunk.size() < 65536)
                    chunk += line(i++);
                size_t at = 0;
                while (at < chunk.size()) {
                    const ssize_t n = write(fd, chunk.data() + at, chunk.size() - at);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0) {
                        close(fd);
                        return;
                    }
                    at += static_cast<size_t>(n);
                }
            }
            close(fd);
        });
    }
    ~EndlessPipe()
    {
        stop_ = true;
        writer_.join();
    }
    EndlessPipe(const EndlessPipe&) = delete;
    EndlessPipe& operator=(const EndlessPipe&) = delete;

    std::string path() const { return path_.string(); }

private:
    fs::path path_;
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReplayTest : public ::testing::Test {
protected:
    fs::path dir;
    const std::string img = std::string(LANEWARDEN_SOURCE_DIR) + "/img";

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "lanewarden-replay-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The runner's address space, when a test bounds its memory.
    rlim_t addressSpace = RLIM_INFINITY;
    // Where its standard output goes, when not to a file of the test's.
    std::string stdoutTo;

    // Runs the runner with these arguments, in `cwd` if given; as the
    // unprivileged user "nobody" when asked and the tests run as root.
    Outcome run(const std::vector<std::string>& args, const std::string& cwd = "", bool asAnotherUser = false)
    {
        const std::string outPath = stdoutTo.empty() ? (dir / "stdout").string() : stdoutTo;
        const std::string errPath = (dir / "stderr").string();
        std::vector<std::string> all = {LANEWARDEN_REPLAY};
        if (asAnotherUser && geteuid() == 0)
            all.insert(all.begin(),
                       {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(all.size() + 1);
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!cwd.empty())
            posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        pid_t pid = 0;
        Outcome result;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << "cannot start " << argv[0];
        if (spawned != 0)
            return result;
        if (addressSpace != RLIM_INFINITY) {
            const rlimit space{addressSpace, addressSpace};
            EXPECT_EQ(prlimit(pid, RLIMIT_AS, &space, nullptr), 0) << std::strerror(errno);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        result.out = stdoutTo.empty() ? ReadFile(outPath) : "";
        result.err = ReadFile(errPath);
        return result;
    }

    // The dump's lines, each parsed; a line that is not JSON fails the test.
    static std::vector<Json> frames(const std::string& dump)
    {
        std::vector<Json> out;
        std::istringstream lines(dump);
        std::string line;
        while (std::getline(lines, line)) {
            Json frame;
            EXPECT_TRUE(JsonReader::parse(line, &frame)) << "not JSON: " << line;
            out.push_back(frame);
        }
        EXPECT_TRUE(dump.empty() || dump.back() == '\n');
        return out;
    }
};

// --- what the dump says about a scripted game ---

TEST_F(ReplayTest, AScriptedGameShowsItsKeysFrameByFrame)
{
    const std::string keys = file("keys.txt",
                                  "# three title frames, then Enter\n"
                                  "4 Enter\n"
                                  "\n"
                                  "5            # first play frame, nothing held\n"
                                  "8 Right\n"
                                  "12 Right Space\r\n"
                                  "13\tX\n"
                                  "14\n"
                                  "20 Esc\n"
                                  "21\n");
    const Outcome r = run({"--keys", keys, "--frames", "22", "--img", img});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<Json> f = frames(r.out);
    ASSERT_EQ(f.size(), 22u);
    auto at = [&](int frame) -> const Json& { return f[static_cast<size_t>(frame - 1)]; };

    for (int k = 1; k <= 22; k++)
        EXPECT_EQ(at(k)["frame"].number, k);
    const std::vector<std::string> fields = {"frame",       "scene",     "player", "kills",
                                             "squadKills",  "endurance", "boss",   "enemies",
                                             "playerShots", "bossShots", "resultX"};
    EXPECT_EQ(at(1).names(), fields);
    EXPECT_EQ(at(1)["player"].names(), (std::vector<std::string>{"x", "y", "life", "mode", "fireWait"}));
    EXPECT_EQ(at(1)["boss"].names(), (std::vector<std::string>{"x", "y", "hp", "settle", "damaged"}));
    ASSERT_EQ(at(1)["enemies"].items.size(), 4u);
    EXPECT_EQ(at(1)["enemies"][0].items.size(), 7u);
    EXPECT_EQ(at(1)["enemies"][1].items.size(), 8u);
    EXPECT_EQ(at(1)["enemies"][2].items.size(), 5u);
    EXPECT_EQ(at(1)["enemies"][3].items.size(), 5u);
    EXPECT_EQ(at(1)["squadKills"].items.size(), 4u);
    EXPECT_EQ(at(1)["resultX"].number, -1920);
    EXPECT_EQ(at(1)["boss"]["damaged"].kind, Json::Bool);

    // Enter in frame 4: that title frame is still shown, play follows.
    EXPECT_EQ(at(3)["scene"].number, 1);
    EXPECT_EQ(at(4)["scene"].number, 2);
    // The first play frame moves the first released instances only.
    EXPECT_EQ(at(4)["enemies"][1][0]["x"].number, 2020);
    EXPECT_EQ(at(5)["enemies"][1][0]["x"].number, 2010);
    EXPECT_EQ(at(5)["enemies"][1][3]["x"].number, 2020);

    // Right held in frames 8 to 12: 8 pixels a frame, stopping at once.
    EXPECT_EQ(at(7)["player"]["x"].number, 200);
    EXPECT_EQ(at(8)["player"]["x"].number, 208);
    EXPECT_EQ(at(12)["player"]["x"].number, 240);
    EXPECT_EQ(at(13)["player"]["x"].number, 240);
    EXPECT_EQ(at(13)["player"]["y"].number, 508);

    // Space in frame 12: a rapid shot out of the ship's nose, then flying.
    EXPECT_EQ(at(11)["playerShots"].items.size(), 0u);
    ASSERT_EQ(at(12)["playerShots"].items.size(), 1u);
    const Json& shot = at(12)["playerShots"][0];
    EXPECT_EQ(shot["slot"].number, 0);
    EXPECT_EQ(shot["x"].number, 240 + 88);
    EXPECT_EQ(shot["y"].number, 508 + 16);
    EXPECT_EQ(shot["kind"].text, "rapid");
    EXPECT_EQ(at(12)["player"]["fireWait"].number, 2);
    ASSERT_EQ(at(13)["playerShots"].items.size(), 1u);
    EXPECT_EQ(at(13)["playerShots"][0]["x"].number, 240 + 88 + 45);

    // X in frame 13 selects mode 2.
    EXPECT_EQ(at(12)["player"]["mode"].number, 1);
    EXPECT_EQ(at(13)["player"]["mode"].number, 2);

    // Esc in play frame 20 (tested after its flip): a fresh game follows.
    EXPECT_EQ(at(19)["scene"].number, 2);
    EXPECT_EQ(at(20)["scene"].number, 0);
    EXPECT_EQ(at(21)["scene"].number, 1);
    EXPECT_EQ(at(21)["player"]["x"].number, 200);
    EXPECT_EQ(at(21)["player"]["mode"].number, 1);
    EXPECT_EQ(at(21)["playerShots"].items.size(), 0u);
    EXPECT_EQ(at(21)["enemies"][1][0]["x"].number, 2020);
}

TEST_F(ReplayTest, EndOnTheTitleStopsTheRunAfterThatFramesLine)
{
    struct Case {
        const char* script;
        size_t lines;
        int lastScene;
    } cases[] = {
        {"3 End\n", 3, 1},
        {"2 Enter End\n", 2, 2},      // both in one title frame: play, then the end
        {"1 Enter\n2 End\n", 40, 2},  // End means nothing in play
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Outcome r = run({"--keys", file("keys.txt", c.script), "--frames", "40", "--img", img});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Json> f = frames(r.out);
        ASSERT_EQ(f.size(), c.lines);
        EXPECT_EQ(f.back()["frame"].number, static_cast<double>(c.lines));
        EXPECT_EQ(f.back()["scene"].number, c.lastScene);
    }
}

TEST_F(ReplayTest, TheKthRandomCallAnswersTheKthNumberModuloItsRange)
{
    // Each reset asks RandomUpTo(1) seven times (the start directions),
    // then RandomUpTo(700) five times (the dodgers' lanes).
    const std::string keys = file("keys.txt", "1 Enter\n");
    const Outcome up = run(
        {"--keys", keys, "--random", file("r1.txt", "5 3"), "--frames", "2", "--img", img});
    ASSERT_EQ(up.status, 0) << up.err;
    const std::vector<Json> f = frames(up.out);
    ASSERT_EQ(f.size(), 2u);
    // Calls 8 to 12 answer 3, 5, 3, 5, 3: lanes 150 + n + half of 76.
    const double lanes[5] = {191, 193, 191, 193, 191};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(f[0]["enemies"][3][static_cast<size_t>(i)]["y"].number, lanes[i]) << i;
    // Every direction answer is odd: Enemy1 instance 6 (call 5) flies up.
    EXPECT_EQ(f[1]["enemies"][0][6]["y"].number, 882 - 7);

    const Outcome down = run(
        {"--keys", keys, "--random", file("r2.txt", "4\n3\n"), "--frames", "2", "--img", img});
    ASSERT_EQ(down.status, 0) << down.err;
    EXPECT_EQ(frames(down.out)[1]["enemies"][0][6]["y"].number, 882 + 7);
}

// Editors may save a UTF-8 byte order mark first; both files take it, and
// '#' comments, exactly as the plain files.
TEST_F(ReplayTest, ByteOrderMarksAndCommentsReadAsInPlainFiles)
{
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        const char* what;
        std::string keys, random;
    } cases[] = {
        {"plain", "4 Enter\n6 Up\n", "5 3 650\n"},
        {"marked keys", mark + "4 Enter\n6 Up\n", "5 3 650\n"},
        {"marked random numbers", "4 Enter\n6 Up\n", mark + "5 3 650\n"},
        {"commented", mark + "# start\n4 Enter # play\n6 Up\n",
         mark + "# the answers, cycling\n5 3 # and\n650 #\n#7\n"},
    };
    std::string plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run({"--keys", file("keys.txt", c.keys), "--random", file("random.txt", c.random),
                               "--frames", "8", "--img", img});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (plain.empty())
            plain = r.out;
        EXPECT_TRUE(r.out == plain);
    }
    const std::vector<Json> f = frames(plain);
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[3]["scene"].number, 2);
    EXPECT_EQ(f[5]["player"]["y"].number, 500);
}

TEST_F(ReplayTest, TheSameInputsGiveTheSameDumpByteForByte)
{
    const std::string keys = file("keys.txt",
                                  "10 Enter\n11 Space Up\n40 Space Down C\n90 Space Right X\n"
                                  "150 Space Up Left Z\n220 Space\n900 Esc\n901\n910 Enter\n"
                                  "911 Space Down\n");
    const std::string random = file("random.txt", "17 4 650 3 99 0 1 2 1000 7 31\n");
    for (bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "--random" : "fixed seed");
        std::vector<std::string> args = {"--keys", keys, "--frames", "1500", "--img", img};
        if (scripted) {
            args.push_back("--random");
            args.push_back(random);
        }
        const Outcome first = run(args);
        const Outcome second = run(args);
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(frames(first.out).size(), 1500u);
        EXPECT_TRUE(first.out == second.out);

        args.push_back("--dump");
        args.push_back((dir / "dump.json").string());
        const Outcome toFile = run(args);
        ASSERT_EQ(toFile.status, 0) << toFile.err;
        EXPECT_EQ(toFile.out, "");
        EXPECT_TRUE(ReadFile(dir / "dump.json") == first.out);
    }
}

TEST_F(ReplayTest, PicturesComeFromImgInTheWorkingDirectoryByDefault)
{
    const Outcome here = run({"--frames", "5"}, LANEWARDEN_SOURCE_DIR);
    ASSERT_EQ(here.status, 0) << here.err;
    const Outcome named = run({"--frames", "5", "--img", img});
    EXPECT_EQ(here.out, named.out);

    const Outcome nowhere = run({"--frames", "5"}, dir.string());
    EXPECT_EQ(nowhere.status, 2);
    EXPECT_EQ(nowhere.err, "lanewarden-replay: no folder 'img' (--img names the pictures' folder)\n");
}

// The shared table of good and broken files, each as the boss's picture in
// a copy of img/ (its height places the boss): a good one plays exactly as
// the real picture of that size; a broken one is named in one line, as the
// game names it, and the runner plays on with it at 0 x 0, exactly as with
// the file missing.
TEST_F(ReplayTest, ABrokenPictureIsOneLineAndPlaysOnAtZeroByZero)
{
    const std::vector<std::string> args = {"--keys", file("keys.txt", "2 Enter\n"), "--frames", "5"};
    auto withImg = [&](const fs::path& folder) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--img", folder.string()});
        return all;
    };
    const Outcome real = run(withImg(img));
    ASSERT_EQ(real.status, 0) << real.err;

    // Readable by the other user that tries the unreadable file.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    auto copyOfImg = [&](const std::string& name) {
        fs::path folder = dir / name;
        fs::copy(img, folder);
        fs::remove(folder / "Boss.png");
        return folder;
    };
    const Outcome missing = run(withImg(copyOfImg("img-without-boss")));
    ASSERT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(frames(real.out)[0]["boss"]["y"].number, 540 - 360 / 2);
    EXPECT_EQ(frames(missing.out)[0]["boss"]["y"].number, 540);

    for (const picture_cases::PictureCase& c : picture_cases::Cases()) {
        SCOPED_TRACE(c.name);
        const fs::path folder = copyOfImg("img-"s + c.name);
        const std::string boss = (folder / "Boss.png").string();
        const std::string unmade = c.make(boss, 400, 360);
        if (!unmade.empty()) {
            std::cout << "[   NOTE   ] " << c.name << " not tried: " << unmade << "\n";
            continue;
        }
        std::string untestable;
        {
            AnotherUser user;
            untestable = picture_cases::Untestable(c, boss);
        }
        if (!untestable.empty()) {
            std::cout << "[   NOTE   ] " << c.name << " not tried: " << untestable << "\n";
            continue;
        }
        const Outcome r = run(withImg(folder), "", true);
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.reason.empty()) {
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.out == real.out);
        } else {
            EXPECT_EQ(r.err, "lanewarden-replay: picture \"img/Boss.png\" (" + boss +
                                 ") not loaded: " + c.reason + "\n");
            EXPECT_TRUE(r.out == missing.out);
        }
    }
}

TEST_F(ReplayTest, WithoutOptionsItShows600FramesOfTheTitle)
{
    const Outcome r = run({}, LANEWARDEN_SOURCE_DIR);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> f = frames(r.out);
    ASSERT_EQ(f.size(), 600u);
    EXPECT_EQ(f.back()["scene"].number, 1);
}

// The version as the project states it, in its one place.
std::string ProjectVersion()
{
    const std::string cmake = ReadFile(fs::path(LANEWARDEN_SOURCE_DIR) / "CMakeLists.txt");
    std::smatch found;
    EXPECT_TRUE(std::regex_search(cmake, found, std::regex(R"(project\(lanewarden VERSION ([0-9.]+))")));
    return found.empty() ? "" : found[1].str();
}

// --version and --help answer alone, before any input is read or frame run,
// whatever else is asked; a failed write is not a success.
TEST_F(ReplayTest, VersionAndHelpAnswerInOneLineAndRunNoFrame)
{
    const std::string version = ProjectVersion();
    ASSERT_FALSE(version.empty());
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--version"}, "lanewarden-replay " + version + "\n"},
        {{"--frames", "5", "--version", "--keys", (dir / "none").string()},
         "lanewarden-replay " + version + "\n"},
        {{"--help"},
         "usage: lanewarden-replay [--keys FILE] [--random FILE] [--frames N] [--img DIR] "
         "[--dump FILE] | --version\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome r = run(c.args, dir.string());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.says);
        EXPECT_EQ(r.err, "");
    }
    stdoutTo = "/dev/full";
    const Outcome full = run({"--version"});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "lanewarden-replay: writing standard output failed\n");
}

// --- bad input: one line on standard error, status 2, no frame run ---

TEST_F(ReplayTest, BadInputIsOneLineAndStatus2BeforeAnyFrame)
{
    struct Case {
        const char* what;
        std::vector<std::string> args;  // "@name=text" makes a file of that text
        const char* says;               // part of the error line
    } cases[] = {
        {"unknown option", {"--speed", "2"}, "unknown option '--speed'"},
        {"stray argument", {"keys.txt"}, "unexpected argument 'keys.txt'"},
        {"option without value", {"--frames"}, "--frames needs a value"},
        {"option twice", {"--frames", "3", "--frames", "4"}, "--frames given twice"},
        {"frames not a number", {"--frames", "ten"}, "'ten'"},
        {"negative frames", {"--frames", "-1"}, "'-1'"},
        {"frames too large", {"--frames", "99999999999999999999"}, "99999999999999999999"},
        {"missing key file", {"--keys", "@none"}, "cannot read"},
        {"unknown key",
         {"--keys", "@keys.txt=1\n# comment\n4 Enter Jump\n"},
         "keys.txt:3: unknown key 'Jump'"},
        {"key name in the wrong case", {"--keys", "@keys.txt=2 enter\n"}, "keys.txt:1: unknown key 'enter'"},
        {"line without a frame", {"--keys", "@keys.txt=1\nEnter\n"}, "keys.txt:2:"},
        {"frame 0", {"--keys", "@keys.txt=0 Enter\n"}, "keys.txt:1:"},
        {"frame not increasing", {"--keys", "@keys.txt=5 Enter\n5 Esc\n"}, "keys.txt:2: frame 5"},
        {"frame going back", {"--keys", "@keys.txt=5 Enter\n\n3 Esc\n"}, "keys.txt:3: frame 3"},
        {"missing random file", {"--random", "@none"}, "cannot read"},
        {"random word", {"--random", "@random.txt=1 2\n3 x\n"}, "random.txt:2: 'x'"},
        {"negative random", {"--random", "@random.txt=-1\n"}, "random.txt:1: '-1'"},
        {"random over 32 bits", {"--random", "@random.txt=4294967296\n"}, "'4294967296'"},
        {"empty random file", {"--random", "@random.txt=\n \n"}, "no numbers"},
        {"no such picture folder", {"--img", "@none"}, "no folder '"},
        {"dump into a missing folder", {"--dump", "@none/out.json"}, "cannot write"},
        // Empty names are refused alike, not taken for "not given".
        {"empty key file name", {"--keys", ""}, "--keys needs a file name"},
        {"empty random file name", {"--random", ""}, "--random needs a file name"},
        {"empty picture folder name", {"--img", ""}, "--img needs a folder"},
        {"empty dump name", {"--dump", ""}, "--dump needs a file name"},
        // Bad input is quoted short, with control bytes escaped: a NUL does
        // not end the line, escapes never reach the terminal.
        {"NUL and escapes in a key",
         {"--keys", "@keys.txt=1 Jump\0\x1b[2J\x1b]0;title\x07 Enter\n"s},
         "keys.txt:1: unknown key 'Jump\\x00\\x1b[2J\\x1b]0;title\\x07' (keys:"},
        {"escape in an option's value", {"--frames", "1\x1b[31m"}, "not '1\\x1b[31m'"},
        {"terminal controls beyond ASCII",
         {"--frames",
          "\xc2\x9b"
          "2J\xe2\x80\xaeok\xff"},
         "not '\\u009b2J\\u202eok\\xff'"},
        {"a 5 MB word",
         {"--random", "@random.txt=1 " + std::string(5000000, '7') + "\n"},
         "random.txt:1: '7777777777777777777777777777777777777777'... (5000000 bytes) is not"},
        {"control bytes in a file name", {"--keys", "@no\nne\x1b[0m"}, "cannot read "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's own arguments last, so a missing value stays missing.
        std::vector<std::string> args;
        const bool namesDump = c.args[0] == "--dump";
        if (!namesDump) {
            args.push_back("--dump");
            args.push_back((dir / "dump.json").string());
        }
        if (c.args[0] != "--img") {
            args.push_back("--img");
            args.push_back(img);
        }
        for (const std::string& a : c.args) {
            if (a.empty() || a[0] != '@') {
                args.push_back(a);
                continue;
            }
            const size_t equals = a.find('=');
            if (equals == std::string::npos)
                args.push_back((dir / a.substr(1)).string());
            else
                args.push_back(file(a.substr(1, equals - 1), a.substr(equals + 1)));
        }
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // exactly one line
        EXPECT_LT(r.err.size(), 400u);
        EXPECT_TRUE(std::none_of(r.err.begin(), r.err.end() - 1, [](char b) {
            return (b >= 0 && b < 0x20) || b == 0x7F;
        })) << r.err;
        EXPECT_EQ(r.err.rfind("lanewarden-replay: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "dump.json"));
    }
}

// --- input of any size ---

// Scripts are read as a stream: the runner keeps the changes of the held
// keys and the random numbers, never the text, and reads a key script no
// further than the frames it replays. Past its stated bounds it refuses in
// one line, before any frame. Each input here is endless, and the runner
// gets 128 MB of address space (it needs under 100 MB at most; a runner
// that read on without bound would fail here instead of taking the
// machine's memory).
TEST_F(ReplayTest, InputOfAnySizeTakesBoundedMemory)
{
#if !defined(__SANITIZE_ADDRESS__)  // which reserves far more than it uses
    addressSpace = rlim_t{128} << 20;
#endif
    const auto keyChanges = [](long i) { return std::to_string(i) + (i % 2 ? " Up\n" : "\n"); };
    struct Case {
        const char* what;
        const char* option;
        std::function<std::string(long)> line;  // through a pipe; none: /dev/zero
        std::vector<std::string> more;
        int status;
        std::string says;  // the end of the error line
    } cases[] = {
        {"keys from /dev/zero", "--keys", nullptr, {}, 2, "/dev/zero:1: a word longer than 16777216 bytes\n"},
        {"random numbers from /dev/zero",
         "--random",
         nullptr,
         {},
         2,
         "/dev/zero:1: a word longer than 16777216 bytes\n"},
        {"keys past the frames replayed", "--keys", keyChanges, {"--frames", "100"}, 0, ""},
        {"more key changes than a script holds",
         "--keys",
         keyChanges,
         {"--frames", "999999999999"},
         2,
         ":2097153: more than 2097152 changes of the held keys (the most a script may hold)\n"},
        {"more random numbers than are taken",
         "--random",
         [](long i) { return std::to_string(i % 1000) + "\n"; },
         {},
         2,
         ":8388609: more than 8388608 numbers (the most --random takes)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<EndlessPipe> pipe;
        std::string input = "/dev/zero";
        if (c.line) {
            pipe.emplace(dir / "endless", c.line);
            input = pipe->path();
        }
        std::vector<std::string> args = {c.option, input, "--img", img};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome r = run(args);
        pipe.reset();
        fs::remove(dir / "endless");
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status != 0) {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            EXPECT_EQ(r.err.rfind("lanewarden-replay: ", 0), 0u) << r.err;
            EXPECT_TRUE(r.err.size() >= c.says.size() &&
                        r.err.compare(r.err.size() - c.says.size(), c.says.size(), c.says) == 0)
                << r.err;
            continue;
        }
        // Played as from the script's first lines alone.
        std::string start;
        for (long i = 1; i <= 101; i++)
            start += c.line(i);
        const Outcome plain = run({c.option, file("start.txt", start), "--img", img, "--frames", "100"});
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(frames(r.out).size(), 100u);
        EXPECT_TRUE(r.out == plain.out);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
