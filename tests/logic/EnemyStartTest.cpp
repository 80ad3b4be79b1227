// Squad resets: start points, radii, random start directions and lanes.
#include "EnemyFixture.h"

using EnemyStartTest = EnemyTest;

namespace {
// An odd size gives half pixels: h = 30.5, radius 37 / 2 - 3 = 15.5.
struct StartCase {
    const char* name;
    PictureSize size;
    // Half the picture height, which keeps a picture at the edge of the lane wholly inside it.
    float h;
    // Hit radius, taken from the width alone: 60 / 2 - 3 = 27. The half pixel of an odd width must
    // survive the division.
    float r;
};
const StartCase startCases[] = {
    {"even picture", {60, 60}, 30.0f, 27.0f},
    {"odd picture", {37, 61}, 30.5f, 15.5f},
};
class StartPointsFollowThePictureHeight : public EnemyStartTest,
                                          public ::testing::WithParamInterface<StartCase> {};
}  // namespace

TEST_P(StartPointsFollowThePictureHeight, Case)
{
    const StartCase& c = GetParam();
    // This stops before the first play frame, so the values below are those of the reset, with no
    // move or bound step applied yet.
    startWith(c.size);
    const float top = 150.0f + c.h;
    const float bottom = 930.0f - c.h;
    // Only the starts at the lane's edges depend on the picture; 540 is the middle between 150 and
    // 930.
    const float e1y[] = {540, bottom, top, 540, 540, 540, bottom};
    for (int i = 0; i < Enemy1::Count; i++) {
        EXPECT_EQ(enemy1.x[i], 2020.0f);
        EXPECT_EQ(enemy1.y[i], e1y[i]) << "Enemy1 " << i;
        EXPECT_EQ(enemy1.hp[i], 5);
    }
    // Instances 0 to 2, 3 to 5 and 6 to 7 are each released together and fly at the same speed, so
    // these offsets remain as their formation in flight.
    const float e2x[] = {2020, 2100, 2180, 2020, 2030, 2040, 2020, 2100};
    const float e2y[] = {400, 400, 400, 800, 720, 640, 540, 540};
    for (int i = 0; i < Enemy2::Count; i++) {
        EXPECT_EQ(enemy2.x[i], e2x[i]);
        EXPECT_EQ(enemy2.y[i], e2y[i]);
        EXPECT_EQ(enemy2.hp[i], 7);
    }
    const float e3y[] = {850, 230, 540, 540, 230};
    for (int i = 0; i < Enemy3::Count; i++) {
        EXPECT_EQ(enemy3.x[i], 2020.0f);
        EXPECT_EQ(enemy3.y[i], e3y[i]);
        EXPECT_EQ(enemy3.hp[i], 15);
    }
    // Enemy4's lanes are random, so its y values are left to the scripted test below.
    for (int i = 0; i < Enemy4::Count; i++)
        EXPECT_EQ(enemy4.hp[i], 3);

    // Generic because each squad is a type of its own. The circle must sit on the instance from
    // the reset on, before any move has had a chance to update it.
    auto circles = [&](const auto& squad, int count) {
        for (int i = 0; i < count; i++) {
            EXPECT_EQ(squad.hit[i].cx, squad.x[i]);
            EXPECT_EQ(squad.hit[i].cy, squad.y[i]);
            EXPECT_EQ(squad.hit[i].r, c.r);
            EXPECT_FALSE(squad.damaged[i]);
        }
        EXPECT_EQ(squad.kills, 0);
        EXPECT_EQ(squad.width, c.size.width);
        EXPECT_EQ(squad.height, c.size.height);
    };
    circles(enemy1, Enemy1::Count);
    circles(enemy2, Enemy2::Count);
    circles(enemy3, Enemy3::Count);
    circles(enemy4, Enemy4::Count);
    EXPECT_EQ(enemy1.speed, 7);
    EXPECT_EQ(enemy2.speed, 10);
    EXPECT_EQ(enemy3.speed, 3);
    EXPECT_EQ(enemy4.speed, 5);
}
INSTANTIATE_TEST_SUITE_P(EnemyStart, StartPointsFollowThePictureHeight, ::testing::ValuesIn(startCases),
                         CaseName<StartCase>);

TEST_F(EnemyStartTest, RandomDirectionsAndLanesInResetOrder)
{
    // Five directions of Enemy1 (instances 0, 1, 2, 3, 6), two of Enemy3
    // (0, 1), then the five lanes of Enemy4; nothing else draws a number.
    GameTest::SetUp();
    kit.randomScript = {0, 1, 1, 0, 1, /* Enemy3 */ 1, 0, /* Enemy4 */ 0, 700, 350, 1, 699};
    kit.sizes["img/Enemy4.png"] = {40, 41};
    startPlay();

    // The argument of each draw in order: 1 for a direction, 700 for a lane. An added, dropped or
    // reordered draw would shift every later value in the script.
    const std::vector<int> calls = {1, 1, 1, 1, 1, 1, 1, 700, 700, 700, 700, 700};
    EXPECT_EQ(kit.randomCalls, calls);
    // Instances 4 and 5 take no draw: they start together at 540 with fixed directions 0 and 1.
    // The fifth scripted number therefore lands on instance 6.
    EXPECT_EQ(std::vector<int>(enemy1.dir, enemy1.dir + 7), (std::vector<int>{0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(std::vector<int>(enemy3.dir, enemy3.dir + 5), (std::vector<int>{1, 0, 0, 1, 0}));
    const float lanes[] = {170.5f, 870.5f, 520.5f, 171.5f, 869.5f};  // 150 + n + 20.5
    for (int i = 0; i < Enemy4::Count; i++) {
        EXPECT_EQ(enemy4.x[i], 2020.0f);
        EXPECT_EQ(enemy4.y[i], lanes[i]) << i;
        EXPECT_EQ(enemy4.hit[i].cy, lanes[i]);
    }
}

TEST_F(EnemyStartTest, EveryResetDrawsNewDirectionsAndLanes)
{
    GameTest::SetUp();
    // Two resets of twelve numbers each: seven directions, then five lanes.
    kit.randomScript = {0, 0, 0, 0, 0, 0, 0, 10, 10, 10, 10, 10, 1, 1, 1, 1, 1, 1, 1, 20, 20, 20, 20, 20};
    startPlay();
    EXPECT_EQ(enemy1.dir[0], 0);
    // 32 is half the picture height in this test, which sets no sizes of its own.
    EXPECT_EQ(enemy4.y[0], 150.0f + 10.0f + 32.0f);
    frame({Key::Esc});
    // The second reset happens in this call, so the new values can be read on the title, without
    // entering play again.
    frame();  // SceneInit and a title frame
    EXPECT_EQ(enemy1.dir[0], 1);
    EXPECT_EQ(enemy3.dir[1], 1);
    EXPECT_EQ(enemy4.y[0], 150.0f + 20.0f + 32.0f);
}

TEST_F(EnemyStartTest, PicturesLoadRightAfterTheShip)
{
    // The warning, each squad's normal then damaged picture, the boss.
    const std::vector<std::string> expected = {
        "img/Warning.png",       "img/Enemy1.png", "img/Enemy1Damaged.png", "img/Enemy2.png",
        "img/Enemy2Damaged.png", "img/Enemy3.png", "img/Enemy3Damaged.png", "img/Enemy4.png",
        "img/Enemy4Damaged.png", "img/Boss.png",   "img/BossDamaged.png",
    };
    // Guards the iterator range below, which skips the three pictures loaded earlier.
    ASSERT_GE(kit.loaded.size(), 3 + expected.size());
    EXPECT_EQ(std::vector<std::string>(kit.loaded.begin() + 3, kit.loaded.begin() + 3 + expected.size()),
              expected);
    // The load order alone would not show a handle stored in the wrong member, so three are traced
    // back to their files.
    EXPECT_EQ(kit.fileOf(enemy3.damagedImage), "img/Enemy3Damaged.png");
    EXPECT_EQ(kit.fileOf(boss.image), "img/Boss.png");
    EXPECT_EQ(kit.fileOf(enemyManager.warningImage), "img/Warning.png");
}
