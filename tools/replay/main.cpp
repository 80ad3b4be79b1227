// lanewarden-replay: runs the real start-up and scene loop through the
// headless kit, with held keys from a script, scripted random numbers and
// the picture sizes of the real PNG files, and writes the game's state
// after every shown frame. The same inputs always give the same output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FrameDump.h"
#include "ReplayInput.h"
#include "app/Game.h"
#include "platform/headless/HeadlessKit.h"

namespace {

constexpr int ExitWriteFailed = 1;
constexpr int ExitBadInput = 2;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "lanewarden-replay: %s\n", message.c_str());
    return ExitBadInput;
}

// The game's geometry follows the real pictures' sizes: read them all once,
// before any frame runs. Every picture the game loaded must have a readable
// size in `imgDir`: a missing one would change the game silently.
std::string ReadPictureSizes(const std::string& imgDir)
{
    const std::vector<std::string> unreadable = headlessKit.readSizes(imgDir);
    if (unreadable.empty())
        return "";
    return "cannot read the picture size of " + unreadable.front() + " (--img names the folder)";
}

// One shown frame of the real scene loop, with `keys` held for every key
// test of it (including the Esc test that follows the play frame's flip).
void RunOneFrame(const std::vector<int>& keys)
{
    headlessKit.releaseAll();
    for (int code : keys)
        headlessKit.hold(code);
    headlessKit.stopAfterFrames = headlessKit.frames + 1;
    SceneLoopGlobals();
}

}  // namespace

int main(int argc, char** argv)
{
    // Everything is read and checked before the first frame runs.
    ReplayOptions options;
    std::string error = ParseReplayArguments(argc, argv, &options);
    if (!error.empty())
        return Fail(error);
    if (options.help) {
        std::printf("%s\n", ReplayUsage);
        return 0;
    }

    std::vector<KeyLine> keyLines;
    if (!options.keysFile.empty()) {
        std::string text;
        error = ReadWholeFile(options.keysFile, &text);
        if (error.empty())
            error = ParseKeyScript(text, options.keysFile, &keyLines);
        if (!error.empty())
            return Fail(error);
    }

    std::vector<uint32_t> randomNumbers;
    if (!options.randomFile.empty()) {
        std::string text;
        error = ReadWholeFile(options.randomFile, &text);
        if (error.empty())
            error = ParseRandomNumbers(text, options.randomFile, &randomNumbers);
        if (!error.empty())
            return Fail(error);
    }

    HeadlessKit& kit = headlessKit;
    kit.reset();
    kit.recordDraws = false;
    kit.recordRandomCalls = false;
    kit.randomScript = randomNumbers;  // empty: the kit's fixed seed
    scene = SceneInit;
    StartUpGlobals();
    error = ReadPictureSizes(options.imgDir);
    if (!error.empty())
        return Fail(error);

    const bool toStdout = options.dumpFile == "-";
    FILE* dump = toStdout ? stdout : std::fopen(options.dumpFile.c_str(), "w");
    if (!dump)
        return Fail("cannot write " + options.dumpFile + ": " + std::strerror(errno));

    for (long frame = 1; frame <= options.frames; frame++) {
        RunOneFrame(KeysOfFrame(keyLines, frame));
        // End held on the title ends the kit, whose flip then shows
        // nothing; that frame still gets its line, and is the last.
        WriteFrameLine(dump, frame);
        if (kit.ended)
            break;
    }

    const bool written = std::fflush(dump) == 0 && !std::ferror(dump);
    const bool closed = toStdout || std::fclose(dump) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "lanewarden-replay: writing %s failed\n",
                     toStdout ? "standard output" : options.dumpFile.c_str());
        return ExitWriteFailed;
    }
    return 0;
}
