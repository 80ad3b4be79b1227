// LANEWARDEN: defend the base at the left edge against four squads and a
// boss.
#include "app/Game.h"
#include "platform/sdl/SdlMain.h"

int main(int, char**)
{
    return RunGame();
}
