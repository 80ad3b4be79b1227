// Where the game's data folders (img/, sound/) are read from.
#pragma once

#include <iterator>
#include <string>
#include <vector>

enum class SdlData { Pictures, Sounds };

// The file that marks the game's own data folder of each kind, by SdlData.
// Every package ships it beside the pictures and sounds, and no other
// program has it; a picture's name would not do, since another program
// may well have an img/Title.png.
inline constexpr const char* SdlDataMarks[] = {"img/lanewarden-pictures.txt", "sound/lanewarden-sounds.txt"};
static_assert(std::size(SdlDataMarks) == static_cast<size_t>(SdlData::Sounds) + 1,
              "one mark for each SdlData");

// The places a data folder may be in, in the order they are tried: the
// working directory (""), the executable's folder, the data folder
// installed beside it, the installed data folder. Each is UTF-8 and ends
// in '/' (but "").
std::vector<std::string> SdlDataRoots();

// The first of `roots` that holds the mark of that kind (a file, not
// merely a folder of that name); "" when none does, so paths are read from
// the working directory and fail there.
std::string SdlFindDataRoot(SdlData data, const std::vector<std::string>& roots);

// SdlFindDataRoot over SdlDataRoots(), looked up once for each kind and
// kept until SdlForgetDataRoots.
const std::string& SdlDataRoot(SdlData data);

// Where the game's relative path ("img/Boss.png") is read from: in the data
// folder of its kind; an absolute path as it is.
std::string SdlDataFile(SdlData data, const std::string& path);

// A kit started again looks again (the tests change their working
// directory between starts).
void SdlForgetDataRoots();
