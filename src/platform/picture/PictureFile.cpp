/*
 * Checks the structure of a PNG without decoding its pixels, and words the reason when a picture
 * is refused. ReadPictureFile loads the whole file and hands the bytes to CheckPng, which walks
 * the chunks from the signature to IEND and stops at the first fault. The helpers and CheckPng
 * answer with a text, where "" means no fault was found. The caller's width and height stay 0
 * until every check has passed.
 */
#include "platform/picture/PictureFile.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files/FilePath.h"
#include "platform/files/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// CRC-32 as PNG chunks carry it, eight bytes a step (the pictures are
// checked at every start, so this is worth being quick).
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// t[0] is the usual table for one byte. t[k][n] is the effect of byte n once k zero bytes have
// followed it, so each table is built from the one before and t[0] must be complete first.
constexpr CrcTables MakeCrcTables()
{
    CrcTables t{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; n++)
        for (size_t k = 1; k < 8; k++)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

constexpr CrcTables crcTables = MakeCrcTables();

uint32_t Crc32(const unsigned char* p, size_t n)
{
    const auto& t = crcTables;
    uint32_t c = 0xFFFFFFFFu;
    // In a step of eight, p[0] still has seven bytes behind it and so uses t[7], while p[7] uses
    // t[0]. The running CRC is four bytes wide and is mixed into the first four only. The shifts
    // put p[0] lowest on any machine, whatever its byte order.
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                 uint32_t(p[3]) << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    // The last 0 to 7 bytes, one at a time.
    for (; n > 0; n--, p++)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reads PNG's big-endian numbers: 00 00 01 00 gives 256. The casts come before the shifts because
// a byte of 0x80 or more, promoted to int, would not fit after << 24.
uint32_t Be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

const unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The length is passed in because some magics, such as TIFF's, contain a zero byte that would end
// a C string early.
bool StartsWith(const unsigned char* bytes, size_t size, const char* magic, size_t length)
{
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

// A file that is not a PNG, named by its kind where that is plain.
std::string NotPng(const unsigned char* b, size_t size)
{
    // Needs size > 0: comparing no bytes counts as equal, so an empty file would be called
    // truncated. CheckPng answers that case before it calls here.
    if (size < sizeof PngSignature && std::memcmp(b, PngSignature, size) == 0)
        return "truncated: the file ends inside the PNG signature";
    const char* kind = nullptr;
    if (StartsWith(b, size, "\xFF\xD8\xFF", 3))
        kind = "JPEG";
    else if (StartsWith(b, size, "GIF87a", 6) || StartsWith(b, size, "GIF89a", 6))
        kind = "GIF";
    else if (StartsWith(b, size, "BM", 2) && size >= 14)
        kind = "BMP";
    else if (StartsWith(b, size, "RIFF", 4) && size >= 12 && std::memcmp(b + 8, "WEBP", 4) == 0)
        kind = "WebP";
    else if (StartsWith(b, size, "II*\0", 4) || StartsWith(b, size, "MM\0*", 4))
        kind = "TIFF";
    else if (StartsWith(b, size, "qoif", 4))
        kind = "QOI";
    if (kind)
        return std::string("a ") + kind + " file, not a PNG";
    return "not a PNG file";
}

// A chunk type is four ASCII letters; printed as it stands when it is.
bool IsChunkType(const unsigned char* t)
{
    for (int i = 0; i < 4; i++)
        if (!((t[i] >= 'A' && t[i] <= 'Z') || (t[i] >= 'a' && t[i] <= 'z')))
            return false;
    return true;
}

std::string TypeName(const unsigned char* t)
{
    return std::string(reinterpret_cast<const char*>(t), 4);
}

// Bit depths a colour type allows.
bool LegalDepth(unsigned colourType, unsigned depth)
{
    switch (colourType) {
    case 0:  // grey
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:  // palette
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:  // RGB
    case 4:  // grey and alpha
    case 6:  // RGBA
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// Reads the 13 bytes of IHDR, so the caller must have checked the length: width at 0, height at 4,
// then one byte each for depth, colour type, compression, filter and interlace. The outputs are
// written only when all of them pass.
std::string CheckHeader(const unsigned char* d, int* width, int* height)
{
    const uint32_t w = Be32(d), h = Be32(d + 4);
    const unsigned depth = d[8], colourType = d[9];
    if (w < 1 || h < 1 || w > PictureMaxSide || h > PictureMaxSide)
        return "its header gives a size of " + std::to_string(w) + " x " + std::to_string(h) +
               "; each side must be 1 to " + std::to_string(PictureMaxSide);
    if (colourType > 6 || !LegalDepth(colourType, depth))
        return "its header gives bit depth " + std::to_string(depth) + " with colour type " +
               std::to_string(colourType) + ", which PNG does not allow";
    if (d[10] != 0 || d[11] != 0 || d[12] > 1)
        return "its header names an unknown compression, filter or interlace method";
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return "";
}

// The first two bytes of the image data: a zlib stream's header.
std::string CheckZlibHeader(unsigned cmf, unsigned flg)
{
    // For the common start 78 9C: the low four bits of 78 are 8 (deflate), the high four are 7
    // (the largest window allowed), and 0x789C = 30876 = 31 * 996 passes the check sum. Bit 0x20
    // of the second byte would announce a preset dictionary.
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20))
        return "its image data is not a zlib stream";
    return "";
}

}  // namespace

std::string CheckPng(const unsigned char* bytes, size_t size, int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (size == 0)
        return "empty file";
    if (size < sizeof PngSignature || std::memcmp(bytes, PngSignature, sizeof PngSignature) != 0)
        return NotPng(bytes, size);

    int w = 0, h = 0;
    bool header = false, palette = false, data = false, end = false;
    unsigned colourType = 0;
    // Filled by the IDAT branch and read only after the loop, once zlibHeadBytes is known to be 2.
    unsigned zlibHead[2];
    int zlibHeadBytes = 0;
    size_t at = sizeof PngSignature;
    while (!end) {
        // Twelve bytes is the smallest chunk: length, type and CRC, four each, with no data. `at`
        // never passes `size`, so the subtraction cannot wrap.
        if (size - at < 12) {
            if (size == at)
                return header ? "truncated: no IEND chunk at the end" : "truncated: no IHDR chunk";
            return "truncated: the file ends inside a chunk header";
        }
        const uint32_t length = Be32(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (!IsChunkType(type))
            return "damaged chunk at byte " + std::to_string(at) + " (its type is not four letters)";
        const std::string name = TypeName(type);
        if (length > 0x7FFFFFFFu)
            return "chunk " + name + " gives an impossible length";
        // Written as a subtraction because at + 12 + length could wrap where size_t has 32 bits.
        // Past this test the data and its CRC lie inside the buffer.
        if (length > size - at - 12)
            return "truncated: the file ends inside chunk " + name;
        const unsigned char* d = type + 4;
        // The CRC covers the type and the data but not the length field, hence length + 4 bytes
        // from `type`.
        if (Crc32(type, length + 4) != Be32(d + length))
            return "chunk " + name + " is damaged (its CRC does not match)";

        // From here on the later branches can rely on colourType having been set by IHDR.
        if (!header && name != "IHDR")
            return "its first chunk is " + name + ", not IHDR";
        if (name == "IHDR") {
            if (header)
                return "it has two IHDR chunks";
            if (length != 13)
                return "its IHDR chunk has the wrong length";
            std::string bad = CheckHeader(d, &w, &h);
            if (!bad.empty())
                return bad;
            colourType = d[9];
            header = true;
        } else if (name == "PLTE") {
            // Three bytes an entry and at most 256 entries, so 768 bytes is the longest palette.
            if (length == 0 || length % 3 != 0 || length > 256 * 3)
                return "its palette (PLTE) has a wrong length";
            if (data)
                return "its palette (PLTE) comes after the image data";
            palette = true;
        } else if (name == "IDAT") {
            if (colourType == 3 && !palette)
                return "a palette picture without a palette (PLTE)";
            // The zlib stream runs on across IDAT chunks and may be split anywhere, even after its
            // first byte, so the two header bytes are gathered over as many chunks as it takes.
            for (uint32_t i = 0; i < length && zlibHeadBytes < 2; i++)
                zlibHead[zlibHeadBytes++] = d[i];
            data = true;
        } else if (name == "tRNS" && (colourType == 4 || colourType == 6)) {
            // PNG forbids it beside an alpha channel; libpng only warns, but
            // stb_image (the Windows and browser builds) refuses the file.
            return "its transparency chunk (tRNS) comes with an alpha channel, which PNG does not allow";
        } else if (name == "IEND") {
            // Ends the walk; bytes that follow IEND are not looked at.
            end = true;
        } else if (type[0] & 0x20) {
            // Ancillary (lower-case first letter): a decoder may skip it.
        } else {
            return "it has a chunk " + name + " that no decoder knows";
        }
        at += 12 + size_t(length);
    }
    // IDAT chunks holding fewer than two bytes in total count as no image data.
    if (!data || zlibHeadBytes < 2)
        return "it has no image data (IDAT)";
    std::string bad = CheckZlibHeader(zlibHead[0], zlibHead[1]);
    if (!bad.empty())
        return bad;
    *width = w;
    *height = h;
    return "";
}

PictureFile ReadPictureFile(const std::string& path)
{
    PictureFile picture;
    picture.error = ReadWholeFile(path, PictureMaxFileBytes, &picture.bytes);
    if (!picture.error.empty())
        return picture;
    picture.error = CheckPng(picture.bytes.data(), picture.bytes.size(), &picture.width, &picture.height);
    // A refused picture gives up its bytes and size, so a caller finds either a complete picture
    // or just the error.
    if (!picture.error.empty()) {
        picture.bytes = {};
        picture.width = 0;
        picture.height = 0;
    }
    return picture;
}

std::string PictureNotLoaded(const std::string& given, const std::string& file, const std::string& reason)
{
    std::error_code error;
    // If the absolute path cannot be formed it comes back empty, and the message then leaves out
    // the bracketed part, as it does when the path equals `given`.
    const std::string where = Utf8FromPath(fs::absolute(PathFromUtf8(file), error).lexically_normal());
    std::string line = "picture \"" + given + "\"";
    if (!where.empty() && where != given)
        line += " (" + where + ")";
    return line + " not loaded: " + reason;
}
