// A file read whole, as every kit reads pictures and sounds.
#pragma once

#include <string>
#include <vector>

// Reads the regular file at `utf8Path` whole into `bytes`: "" when it
// could, else why not (and `bytes` empty). A folder, a pipe or a device is
// refused (a pipe could block or never end), so is a file larger than
// `maxBytes` (before anything is read) or one that changes while it is
// read. An empty file reads as no bytes and "".
std::string ReadWholeFile(const std::string& utf8Path, long long maxBytes, std::vector<unsigned char>* bytes);
