// One line of JSON per shown frame: the game's state as the frame left it.
#pragma once

#include <cstdio>

// Writes shown frame `frame`'s line from the global records. Floats are
// printed with nine significant digits, so they read back exactly.
void WriteFrameLine(FILE* out, long frame);
