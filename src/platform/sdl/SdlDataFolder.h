// Where the game's data folders (img/, sound/) are read from.
#pragma once

#include <string>

// The first of these that holds `folder`: the working directory (""), the
// executable's folder, the data folder installed beside it, the installed
// data folder. Each root is UTF-8 and ends in '/'; "" when none holds it.
std::string SdlFindDataRoot(const char* folder);
