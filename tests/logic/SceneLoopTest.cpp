// The scene loop: start-up, the scene transitions and the frame order.
#include "GameFixture.h"

#include <algorithm>

using SceneLoopTest = GameTest;

TEST_F(SceneLoopTest, StartUpOpensTheKitBeforeLoadingAnyPicture)
{
    EXPECT_TRUE(kit.windowed);
    EXPECT_TRUE(kit.initialised);
    EXPECT_EQ(kit.screenWidth, 1920);
    EXPECT_EQ(kit.screenHeight, 1080);
    ASSERT_GE(kit.loaded.size(), 5u);
    EXPECT_EQ(kit.loaded[0], "img/PlayerMode1.png");
    EXPECT_EQ(kit.loaded[1], "img/PlayerMode2.png");
    EXPECT_EQ(kit.loaded[2], "img/PlayerMode3.png");
}

TEST_F(SceneLoopTest, FirstIterationResetsAndTheFirstFrameShownIsATitleFrame)
{
    player.life = -7;  // anything a reset must undo
    frame();
    EXPECT_EQ(kit.frames, 1);
    EXPECT_EQ(kit.clears, 1);  // SceneInit drew nothing and showed nothing
    EXPECT_EQ(scene, SceneTitle);
    EXPECT_EQ(player.life, 3);
}

namespace {
struct TitleKeyCase {
    const char* name;
    std::initializer_list<int> keys;
    int sceneAfter;
    bool ended;
};
const TitleKeyCase titleKeyCases[] = {
    {"nothing held stays on the title", {}, SceneTitle, false},
    {"Esc is not read on the title", {Key::Esc}, SceneTitle, false},
    {"Enter starts play", {Key::Enter}, ScenePlay, false},
    {"End quits", {Key::End}, SceneTitle, true},
    {"Enter and End together: play is set, then the kit ends", {Key::Enter, Key::End}, ScenePlay, true},
};
class TitleKeys : public SceneLoopTest, public ::testing::WithParamInterface<TitleKeyCase> {};
}  // namespace

TEST_P(TitleKeys, Case)
{
    const TitleKeyCase& c = GetParam();
    frame(c.keys);
    EXPECT_EQ(scene, c.sceneAfter);
    EXPECT_EQ(kit.ended, c.ended);
    // The frame is still finished, but a flip after EndKit shows nothing.
    EXPECT_EQ(kit.frames, c.ended ? 0 : 1);
}
INSTANTIATE_TEST_SUITE_P(SceneLoop, TitleKeys, ::testing::ValuesIn(titleKeyCases), CaseName<TitleKeyCase>);

TEST_F(SceneLoopTest, EndStopsTheLoopBeforeAnyPlayFrame)
{
    kit.hold(Key::Enter);
    kit.hold(Key::End);
    runFrames(10);
    EXPECT_EQ(kit.frames, 0);
    EXPECT_EQ(kit.clears, 1);  // one title frame ran, no play frame
    EXPECT_NE(PumpMessages(), 0);
}

TEST_F(SceneLoopTest, EscFromPlayGoesThroughSceneInitToTheTitle)
{
    startPlay();
    frame({Key::Right});
    frame({Key::Right});
    ASSERT_GT(player.x, 200.0f);
    frame({Key::Esc});  // the play frame is shown, then Esc is tested
    EXPECT_EQ(scene, SceneInit);
    frame();
    EXPECT_EQ(scene, SceneTitle);
    EXPECT_EQ(player.x, 200.0f);
}

TEST_F(SceneLoopTest, EnterHeldThroughEscShowsExactlyOneTitleFrame)
{
    startPlay();
    frame({Key::Esc, Key::Enter});
    ASSERT_EQ(scene, SceneInit);
    frame({Key::Enter});  // SceneInit, then one title frame
    EXPECT_EQ(scene, ScenePlay);
}

TEST_F(SceneLoopTest, PlayFrameDrawsBeforeItUpdates)
{
    startPlay();
    frame({Key::Right});
    // The ship moved in this frame's update, but the frame shows where the
    // previous frame left it.
    EXPECT_EQ(player.x, 208.0f);
    auto ship = kit.shownOf("img/PlayerMode1.png");
    ASSERT_EQ(ship.size(), 1u);
    EXPECT_EQ(ship[0].x, 200);
    frame();
    EXPECT_EQ(kit.shownOf("img/PlayerMode1.png")[0].x, 208);
}

TEST_F(SceneLoopTest, ClosingTheWindowEndsTheLoopInAnyScene)
{
    startPlay();
    kit.ended = true;  // what the kit reports once the window is closed
    loop();
    EXPECT_EQ(kit.frames, 1);
}

// The player may pause during the flips of running play frames only (the
// kit holds the flip), so on the title a controller's Start, which is Enter
// too, only starts a game, and P never lays the panel over a result.
TEST_F(SceneLoopTest, PausingIsAllowedInTheFlipsOfRunningPlayFramesOnly)
{
    std::vector<bool> allowedAtFlip;
    kit.onFlip = [&](long) { allowedAtFlip.push_back(kit.pauseAllowed); };
    frame();              // the first title frame
    frame({Key::Enter});  // the last one
    frame();              // play
    frame({Key::Esc});    // the last play frame
    frame();              // SceneInit, then the title
    EXPECT_EQ(allowedAtFlip, (std::vector<bool>{false, false, true, true, false}));

    allowedAtFlip.clear();
    bool endPlay = false;  // this frame's updates end play, as a last contact would
    kit.onFlip = [&](long) {
        allowedAtFlip.push_back(kit.pauseAllowed);
        if (endPlay)
            player.life = 0;
        endPlay = false;
    };
    frame({Key::Enter});  // the last title frame
    frame();              // play runs
    endPlay = true;
    frame();            // the last running frame
    frame();            // the result slides in
    frame({Key::Esc});  // the result, then back
    frame();            // the title
    EXPECT_EQ(allowedAtFlip, (std::vector<bool>{false, true, true, false, false, false}));
}
