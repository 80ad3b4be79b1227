// Sound never changes play: whole games dumped frame by frame through the
// real scene loop, which listens after every frame, and through the same
// scene steps with no listening at all, give the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "FrameDump.h"
#include "app/Game.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/headless/HeadlessSound.h"

namespace {

// Keys held from a frame on: a start, fire in every mode, flying about,
// and Esc back to a second game.
struct Held {
    long from;
    std::vector<int> keys;
};
const std::vector<Held> Script = {
    {0, {}},
    {20, {Key::Enter}},
    {22, {Key::Space, Key::Up}},
    {200, {Key::X, Key::Space, Key::Down}},
    {500, {Key::C, Key::Space, Key::Right}},
    {800, {Key::Z, Key::Space, Key::Left, Key::M}},
    {1400, {Key::Esc}},
    {1402, {}},
    {1420, {Key::Enter}},
    {1422, {Key::Space, Key::Down}},
    {2400, {Key::Space, Key::Up, Key::M}},
};

void HoldFor(long frame)
{
    const Held* held = &Script.front();
    for (const Held& h : Script)
        if (h.from <= frame)
            held = &h;
    headlessKit.releaseAll();
    for (int k : held->keys)
        headlessKit.hold(k);
}

std::string Dump(bool listen, long frames)
{
    headlessKit.reset();
    headlessSound.reset();
    headlessKit.recordDraws = false;
    headlessKit.randomScript = {7, 300, 12, 650, 1, 999, 42, 500, 3};
    scene = SceneInit;
    StartUpGlobals();

    // The replay tool's writer wants a FILE: a file of this test's own.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("lanewarden-sound-replay-" + std::to_string(std::random_device{}()) +
                                        ".txt");
    FILE* out = std::fopen(path.string().c_str(), "wb");
    if (!out)
        return "";
    for (long frame = 0; frame < frames; frame++) {
        HoldFor(frame);
        if (listen) {
            // The real loop, one shown frame at a time.
            headlessKit.stopAfterFrames = headlessKit.frames + 1;
            SceneLoopGlobals();
        } else {
            // The same steps in the same order, and nothing else.
            const long shown = headlessKit.frames;
            while (headlessKit.frames == shown && PumpMessages() == 0) {
                switch (scene) {
                case SceneInit:
                    StepSceneInit(globalField, title, result);
                    break;
                case SceneTitle:
                    StepSceneTitle(title);
                    break;
                case ScenePlay:
                    StepScenePlay(globalField, collision, result);
                    break;
                default:
                    break;
                }
            }
        }
        WriteFrameLine(out, frame);
    }
    std::fclose(out);
    std::ifstream in(path, std::ios::binary);
    std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(path);
    return dump;
}

}  // namespace

TEST(SoundReplayTest, PlayIsTheSameFrameByFrameWithSoundAndWithout)
{
    const long frames = 3000;
    const std::string without = Dump(false, frames);
    const std::string with = Dump(true, frames);
    EXPECT_EQ(headlessSound.calls.size(), 0u);   // nothing recorded in this mode...
    EXPECT_GT(headlessSound.effectsPlayed, 50);  // ...but the game was heard
    ASSERT_FALSE(without.empty());
    if (with != without) {
        size_t line = 1;
        for (size_t i = 0; i < with.size() && i < without.size() && with[i] == without[i]; i++)
            line += with[i] == '\n';
        FAIL() << "the dumps part at line " << line;
    }
}
