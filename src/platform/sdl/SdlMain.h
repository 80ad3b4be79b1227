// The program's entry point as SDL wants it: on Windows SDL renames main and
// calls it from its own WinMain after setting up; elsewhere nothing changes.
#pragma once

#include <SDL_main.h>
