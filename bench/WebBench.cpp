// The browser benchmark: the heaviest play frame, put back before every
// frame and played at the game's own pace, until the page is closed. The
// page prints the figures (index.html?stats: the rate and the work per
// frame of every 600 frames), and so does tests/web/bench.mjs.
#include "HeaviestField.h"
#include "platform/Kit.h"

int main(int, char**)
{
    scene = SceneInit;
    StartUpGlobals();
    const GameRecords play = PlayIntoHeaviestField();
    // In play, as the game's own loop tells the kit.
    SetPauseAllowed(true);
    do {
        RestoreGameRecords(play);
        scene = ScenePlay;
        StepScenePlay(globalField, collision, result);
    } while (PumpMessages() == 0);
    return 0;
}
