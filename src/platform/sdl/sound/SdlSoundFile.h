// Sound files as the SDL kit reads them: whole, into memory, and only when
// they are regular files (a pipe or a device in their place could block
// the game or never end). An Ogg stream is checked page by page, down to
// each page's checksum, so a damaged one is named once with where it
// breaks, and only what comes before the damage is handed to the decoder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The largest sound file read: far beyond any sound of the game, and
// bounded so a stray huge file is refused instead of read into memory.
constexpr long long SoundMaxFileBytes = 64ll * 1024 * 1024;

struct SoundFile {
    std::vector<unsigned char> bytes;  // what the decoder gets: the file, or its intact part
    std::string error;                 // why nothing can be read; "" if something can
    std::string damage;                // where an Ogg stream breaks; "" if it is whole
};

// Reads `path` (UTF-8) whole; only a WAV or an Ogg Vorbis file passes.
SoundFile ReadSoundFile(const std::string& path);

// "" when bytes[0, size) are whole Ogg pages with good checksums, else
// where and how the stream breaks, with *intact the length of the whole
// pages before it.
std::string CheckOgg(const unsigned char* bytes, size_t size, size_t* intact);

// Whether the bytes claim to be an Ogg stream at all.
bool LooksLikeOgg(const unsigned char* bytes, size_t size);

// The one line, without the program's name, for a sound (`kind`: "sound"
// or "music") that cannot be loaded or is damaged. `given` is the path the
// game asked for, `file` where it was looked for.
std::string SoundLine(const char* kind, const std::string& given, const std::string& file,
                      const std::string& what);
