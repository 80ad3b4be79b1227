#include "screen/Result.h"

#include <algorithm>

#include "enemy/Endurance.h"
#include "enemy/EnemyManager.h"
#include "player/Player.h"

// The kill count shows as two digits up to the 25 enemies of a game.
constexpr int ShownKillsMax = 25;

void Result::load()
{
    image = LoadImage("img/Result.png");
    static const char* const digitFiles[10] = {"img/0.png", "img/1.png", "img/2.png", "img/3.png",
                                               "img/4.png", "img/5.png", "img/6.png", "img/7.png",
                                               "img/8.png", "img/9.png"};
    for (int digit = 0; digit < 10; digit++)
        digitImage[digit] = LoadImage(digitFiles[digit]);
}

void Result::reset()
{
    x = ResultStartX;
    y = 0.0f;
}

void Result::slide()
{
    x += ResultSlideSpeed;
    // Clamped to exactly 0, which is what lets the numbers show.
    if (x >= 0.0f)
        x = 0.0f;
}

void Result::draw() const
{
    DrawImage(static_cast<int>(x), static_cast<int>(y), image, true);
}

void Result::showNumbers(const EnemyManager& enemyManager, const Player& player,
                         const Endurance& endurance) const
{
    // Each count is held within what its digits can show, so a count
    // driven below 0 in one frame still shows the full loss.
    const int kills = std::clamp(enemyManager.kills, 0, ShownKillsMax);
    const int livesLost = std::clamp(PlayerStartLives - player.life, 0, PlayerStartLives);
    const int enduranceLost = std::clamp(EnduranceFull - endurance.endurance, 0, EnduranceFull);

    // Tens and ones of the kill count, then the lives and endurance lost.
    DrawImage(604, 245, digitImage[kills / 10], true);
    DrawImage(667, 245, digitImage[kills % 10], true);
    DrawImage(667, 482, digitImage[livesLost], true);
    DrawImage(667, 719, digitImage[enduranceLost], true);
}
