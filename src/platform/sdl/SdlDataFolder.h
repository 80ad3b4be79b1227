// Where the game's data folders (img/, sound/) are read from.
#pragma once

#include <string>
#include <vector>

enum class SdlData { Pictures, Sounds };

// The places a data folder may be in, in the order they are tried: the
// working directory (""), the executable's folder, the data folder
// installed beside it, the installed data folder. Each is UTF-8 and ends
// in '/' (but "").
std::vector<std::string> SdlDataRoots();

// The first of `roots` that holds the game's own file of that kind (not
// merely a folder of that name, which may be another program's); "" when
// none does, so paths are read from the working directory and fail there.
std::string SdlFindDataRoot(SdlData data, const std::vector<std::string>& roots);

// SdlFindDataRoot over SdlDataRoots(), looked up once for each kind and
// kept until SdlForgetDataRoots.
const std::string& SdlDataRoot(SdlData data);

// A kit started again looks again (the tests change their working
// directory between starts).
void SdlForgetDataRoots();
