// lanewarden-replay: runs the real start-up and scene loop through the
// headless kit, with held keys from a script, scripted random numbers and
// the picture sizes of the real PNG files, and writes the game's state
// after every shown frame. The same inputs always give the same output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FrameDump.h"
#include "ReplayInput.h"
#include "app/Game.h"
#include "platform/Kit.h"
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
// before any frame runs. A picture the game could not load plays as it
// would in the game, 0 x 0, and is named in the game's own words.
void ReadPictureSizes(const std::string& imgDir)
{
    headlessKit.readSizes(imgDir);
    for (const std::string& line : headlessKit.pictureErrors)
        std::fprintf(stderr, "lanewarden-replay: %s\n", line.c_str());
}

// One shown frame of the real scene loop, with `keys` held for every key
// test of it (including the Esc test that follows the play frame's flip).
void RunOneFrame(KeySet keys)
{
    headlessKit.releaseAll();
    for (size_t i = 0; i < std::size(KeyNames); i++)
        if (keys & (KeySet{1} << i))
            headlessKit.hold(KeyNames[i].code);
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
    // The version is the project's, named by the build (CMakeLists.txt).
    if (options.help || options.version) {
        if (options.help)
            std::printf("%s\n", ReplayUsage);
        else
            std::printf("lanewarden-replay %s\n", LANEWARDEN_VERSION);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "lanewarden-replay: writing standard output failed\n");
            return ExitWriteFailed;
        }
        return 0;
    }

    std::vector<KeyLine> keyLines;
    if (!options.keysFile.empty()) {
        error = ReadKeyScript(options.keysFile, options.frames, &keyLines);
        if (!error.empty())
            return Fail(error);
    }

    std::vector<uint32_t> randomNumbers;
    if (!options.randomFile.empty()) {
        error = ReadRandomNumbers(options.randomFile, &randomNumbers);
        if (!error.empty())
            return Fail(error);
    }

    // Missing or broken pictures play on, as in the game; a folder that is
    // not there is a mistake in the options.
    std::error_code noFolder;
    if (!std::filesystem::is_directory(options.imgDir, noFolder))
        return Fail("no folder " + Quoted(options.imgDir) + " (--img names the pictures' folder)");

    HeadlessKit& kit = headlessKit;
    kit.reset();
    kit.recordDraws = false;
    kit.recordRandomCalls = false;
    kit.randomScript = std::move(randomNumbers);  // empty: the kit's fixed seed
    scene = SceneInit;
    StartUpGlobals();
    ReadPictureSizes(options.imgDir);

    const bool toStdout = options.dumpFile == "-";
    FILE* dump = toStdout ? stdout : std::fopen(options.dumpFile.c_str(), "w");
    if (!dump)
        return Fail("cannot write " + Shown(options.dumpFile) + ": " + std::strerror(errno));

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
