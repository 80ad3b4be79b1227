/*
 * Reads a sound file into memory and decides how much of it the decoder gets. ReadSoundFile takes
 * the bytes from ReadWholeFile, refuses by their first four bytes what is neither RIFF nor Ogg,
 * and passes Ogg data through CheckOgg, which walks it page by page. A refused file comes back
 * with `error` set and no bytes, while a broken Ogg stream is cut to its good pages and described
 * in `damage`. SoundLine words such a result as one line of text.
 */
#include "platform/sdl/sound/SdlSoundFile.h"

#include <SDL.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files/FilePath.h"
#include "platform/files/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// The CRC-32 of Ogg pages: polynomial 0x04C11DB7, most significant bit
// first, no inversion.
constexpr std::array<uint32_t, 256> MakeOggCrcTable()
{
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n << 24;
        // Eight shifts push the index byte out at the top. For n = 1 the bit reaches position 31
        // after seven of them, and the eighth folds in the polynomial, so t[1] is 0x04C11DB7.
        for (int k = 0; k < 8; k++)
            c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
        t[n] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> oggCrcTable = MakeOggCrcTable();

// Takes the running value and returns the new one, so a page can be summed in several pieces; the
// first piece starts from 0.
uint32_t OggCrc(uint32_t crc, const unsigned char* p, size_t n)
{
    for (; n > 0; n--, p++)
        crc = (crc << 8) ^ oggCrcTable[((crc >> 24) ^ *p) & 0xFF];
    return crc;
}

constexpr size_t OggHeaderBytes = 27;  // before the segment table
constexpr size_t OggCrcAt = 22;

}  // namespace

bool LooksLikeOgg(const unsigned char* bytes, size_t size)
{
    return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

std::string CheckOgg(const unsigned char* bytes, size_t size, size_t* intact)
{
    size_t at = 0;
    *intact = 0;
    while (at < size) {
        const std::string where = " at byte " + std::to_string(at);
        const size_t left = size - at;
        const unsigned char* page = bytes + at;
        if (left < 4 || std::memcmp(page, "OggS", 4) != 0)
            return left < 4 && std::memcmp(page, "OggS", left) == 0
                       ? "truncated: the file ends inside the Ogg page" + where
                       : "no Ogg page starts" + where + ", where one should";
        if (left < OggHeaderBytes)
            return "truncated: the file ends inside the Ogg page" + where;
        if (page[4] != 0)
            return "the Ogg page" + where + " is of an unknown version";
        const size_t segments = page[26];
        if (left < OggHeaderBytes + segments)
            return "truncated: the file ends inside the Ogg page" + where;
        // Each table entry is one byte, so a page is at most 27 + 255 + 255 * 255 = 65307 bytes
        // long.
        size_t body = 0;
        for (size_t i = 0; i < segments; i++)
            body += page[OggHeaderBytes + i];
        const size_t length = OggHeaderBytes + segments + body;
        if (left < length)
            return "truncated: the file ends inside the Ogg page" + where;
        // The checksum was computed with its own four bytes as zero, so zeros are fed in their
        // place.
        const unsigned char zero[4] = {0, 0, 0, 0};
        uint32_t crc = OggCrc(0, page, OggCrcAt);
        crc = OggCrc(crc, zero, 4);
        crc = OggCrc(crc, page + OggCrcAt + 4, length - OggCrcAt - 4);
        const uint32_t stored = uint32_t(page[22]) | uint32_t(page[23]) << 8 | uint32_t(page[24]) << 16 |
                                uint32_t(page[25]) << 24;
        if (crc != stored)
            return "the Ogg page" + where + " fails its checksum";
        // Moves on only past a page that passed every check, so *intact always ends on a page
        // boundary.
        at += length;
        *intact = at;
    }
    return "";
}

SoundFile ReadSoundFile(const std::string& path)
{
    SoundFile sound;
    sound.error = ReadWholeFile(path, SoundMaxFileBytes, &sound.bytes);
    if (sound.error.empty() && sound.bytes.empty())
        sound.error = "empty file";
    if (!sound.error.empty()) {
        sound.bytes = {};
        return sound;
    }
    // The kit plays WAV and Ogg Vorbis; anything else is named as such (the
    // decoder's own words for it can be empty, or about bytes it missed).
    const bool wav = sound.bytes.size() >= 4 && std::memcmp(sound.bytes.data(), "RIFF", 4) == 0;
    if (!wav && !LooksLikeOgg(sound.bytes.data(), sound.bytes.size())) {
        sound.bytes = {};
        sound.error = "not a WAV or Ogg Vorbis file";
        return sound;
    }
    if (!wav) {
        size_t intact = 0;
        sound.damage = CheckOgg(sound.bytes.data(), sound.bytes.size(), &intact);
        sound.bytes.resize(intact);
    }
    return sound;
}

std::string SoundLine(const char* kind, const std::string& given, const std::string& file,
                      const std::string& what)
{
    std::error_code error;
    // If the absolute path cannot be found, `where` is empty and the line names only `given`.
    const std::string where = Utf8FromPath(fs::absolute(PathFromUtf8(file), error).lexically_normal());
    std::string line = std::string(kind) + " \"" + given + "\"";
    if (!where.empty() && where != given)
        line += " (" + where + ")";
    return line + " " + what;
}
