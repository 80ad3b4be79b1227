// The heaviest play frame, shared by the desktop benchmark and the browser
// one: the records placed so that everything the play frame can draw is on
// screen at once.
#pragma once

#include "app/Game.h"

// The boss phase with the boss at its column and its warning showing, every
// squad instance on screen, all 30 player shots (the three kinds) and all
// 30 boss shots in flight, lives and endurance lost so that their overlays
// draw too.
void ArrangeHeaviestField();

// From a started kit: the title for a few frames, play for a few more, then
// the heaviest field, as saved.
GameRecords PlayIntoHeaviestField();
