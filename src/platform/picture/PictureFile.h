// Picture files as every kit reads them: a file is read whole and checked
// as a PNG down to each chunk's checksum, without decoding a pixel, which
// gives its size. Only a file that passes is handed to a decoder, so the
// game and its tools agree on which pictures load and at what size, and a
// broken one is named once, with its true reason.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The largest width or height a picture may have. The game's largest is
// 1920 x 1080; a header beyond this is refused before anything is decoded
// or allocated for its pixels.
constexpr int PictureMaxSide = 8192;

// The largest file read: far beyond any picture of the game, and bounded
// so a stray huge file is refused instead of read into memory.
constexpr long long PictureMaxFileBytes = 64ll * 1024 * 1024;

struct PictureFile {
    std::vector<unsigned char> bytes;  // the whole file, if it passed
    int width = 0, height = 0;         // from its header; 0 x 0 if it failed
    std::string error;                 // why it cannot be used; "" if it can
};

// Reads `path` (UTF-8, as every path the kits carry) whole and checks it:
// a regular, readable file holding one complete, undamaged PNG of a legal
// kind and a size of 1 to PictureMaxSide on each side. On failure the
// bytes are dropped and the size is 0 x 0.
PictureFile ReadPictureFile(const std::string& path);

// The check of ReadPictureFile on bytes already in memory: "" and the size,
// or the reason.
std::string CheckPng(const unsigned char* bytes, size_t size, int* width, int* height);

// The one line, without the program's name, that every kit writes for a
// picture it cannot use. `given` is the path the game asked for, `file`
// where it was looked for (shown whole, in UTF-8).
std::string PictureNotLoaded(const std::string& given, const std::string& file, const std::string& reason);
