// The result screen: the slide in over the frozen field, and the numbers
// once it has arrived.
#include "ScreenFixture.h"

class ResultTest : public ScreenTest {
protected:
    // Play frames in which play runs, then play ends; result frames count
    // from 1 from here.
    void finishGame(long runningFrames = 5)
    {
        enterPlay();
        runToFrame(runningFrames);
        endPlay();
        framesBefore = kit.frames;
    }
};

TEST_F(ResultTest, SlidesInOverTheFieldAndStaysAtZero)
{
    struct Case {
        long frame;  // after play has ended
        int x;
    };
    const Case cases[] = {
        {1, -1890}, {2, -1860}, {62, -60}, {63, -30}, {64, 0}, {65, 0}, {300, 0},
    };
    finishGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        runToFrame(c.frame);
        EXPECT_EQ(drawnAt("img/Result.png"), (std::vector<Point>{{c.x, 0}}));
        // Drawn over the whole field: after the backdrop's frame and the
        // ship, unblended.
        auto files = drawnFiles();
        auto at = std::find(files.begin(), files.end(), "img/Result.png");
        EXPECT_LT(std::find(files.begin(), files.end(), "img/MapFrame.png"), at);
        EXPECT_LT(std::find(files.begin(), files.end(), "img/LostLife.png"), at);
        EXPECT_EQ(kit.shownOf("img/Result.png").at(0).blendMode, BlendNone);
        EXPECT_TRUE(kit.shownOf("img/Result.png").at(0).transparent);
    }
}

TEST_F(ResultTest, NotShownWhilePlayRuns)
{
    enterPlay();
    runToFrame(100);
    EXPECT_TRUE(drawnAt("img/Result.png").empty());
}

TEST_F(ResultTest, NextGameSlidesInAfresh)
{
    finishGame();
    runToFrame(80);
    frame({Key::Esc});
    ASSERT_EQ(scene, SceneInit);
    finishGame();
    runToFrame(1);
    EXPECT_EQ(drawnAt("img/Result.png"), (std::vector<Point>{{-1890, 0}}));
}
