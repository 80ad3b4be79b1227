// One table of picture files, good and broken, made on the spot, that every
// kit must load the same way: the good ones at their size, the broken ones
// at 0 x 0 with the same one reason. The SDL kit's tests and the headless
// kit's (and the replay runner's) run the same table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace picture_cases {

// --- a small PNG writer: uniform pictures, stored without compression ---

inline uint32_t Crc(const std::string& bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

inline std::string Be32(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

inline std::string Chunk(const std::string& type, const std::string& data)
{
    return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc(type + data));
}

// A zlib stream of stored blocks.
inline std::string Zlib(const std::string& raw)
{
    std::string out = "\x78\x01";
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return out + Be32(b << 16 | a);
}

struct Look {
    int colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int depth = 8;
    bool interlaced = false;
    uint8_t r = 0x33, g = 0x66, b = 0xCC, a = 0xFF;  // grey types use r
};

inline const char PngSignature[] = "\x89PNG\r\n\x1a\n";

// A width x height picture of one colour, written in the given kind of PNG.
inline std::string MakePng(int width, int height, const Look& look)
{
    // One pixel's samples, before packing.
    std::vector<int> samples;
    switch (look.colourType) {
    case 0:
        samples = {look.r};
        break;
    case 2:
        samples = {look.r, look.g, look.b};
        break;
    case 3:
        samples = {0};
        break;  // palette entry 0
    case 4:
        samples = {look.r, look.a};
        break;
    default:
        samples = {look.r, look.g, look.b, look.a};
        break;
    }
    auto row = [&](int pixels) {
        std::string bytes(1, '\0');  // filter: none
        if (look.depth == 16) {
            for (int x = 0; x < pixels; x++)
                for (int s : samples)
                    bytes += {static_cast<char>(s), static_cast<char>(s)};  // s * 257
        } else if (look.depth == 8) {
            for (int x = 0; x < pixels; x++)
                for (int s : samples)
                    bytes += static_cast<char>(s);
        } else {
            // One sample a pixel, packed from the high bits.
            const int value = look.colourType == 3 ? 0 : samples[0] >> (8 - look.depth);
            int bits = 0, acc = 0;
            for (int x = 0; x < pixels; x++) {
                acc = (acc << look.depth) | value;
                bits += look.depth;
                if (bits == 8) {
                    bytes += static_cast<char>(acc);
                    bits = acc = 0;
                }
            }
            if (bits)
                bytes += static_cast<char>(acc << (8 - bits));
        }
        return bytes;
    };
    std::string raw;
    if (look.interlaced) {
        static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : pass) {
            const int w = width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
            const int h = height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
            if (w > 0)
                for (int y = 0; y < h; y++)
                    raw += row(w);
        }
    } else {
        for (int y = 0; y < height; y++)
            raw += row(width);
    }
    std::string header = Be32(static_cast<uint32_t>(width)) + Be32(static_cast<uint32_t>(height));
    header += {static_cast<char>(look.depth), static_cast<char>(look.colourType), 0, 0,
               static_cast<char>(look.interlaced ? 1 : 0)};
    std::string png = std::string(PngSignature, 8) + Chunk("IHDR", header);
    if (look.colourType == 3) {
        png += Chunk("PLTE",
                     {static_cast<char>(look.r), static_cast<char>(look.g), static_cast<char>(look.b)});
        if (look.a != 0xFF)
            png += Chunk("tRNS", std::string(1, static_cast<char>(look.a)));
    }
    png += Chunk("tEXt", std::string("Comment\0made by the test", 24));
    return png + Chunk("IDAT", Zlib(raw)) + Chunk("IEND", "");
}

// The picture with its header's size replaced (and its checksum mended,
// so only the size is wrong).
inline std::string WithHeaderSize(std::string png, uint32_t width, uint32_t height)
{
    std::string header = png.substr(16, 13);
    header.replace(0, 8, Be32(width) + Be32(height));
    return png.replace(8, 25, Chunk("IHDR", header));
}

inline std::string WithHeaderDepth(std::string png, int depth, int colourType)
{
    std::string header = png.substr(16, 13);
    header[8] = static_cast<char>(depth);
    header[9] = static_cast<char>(colourType);
    return png.replace(8, 25, Chunk("IHDR", header));
}

// Where chunk `type` starts (its length field), or npos.
inline size_t ChunkAt(const std::string& png, const std::string& type)
{
    size_t at = 8;
    while (at + 8 <= png.size()) {
        const uint32_t length = (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                                (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        if (png.compare(at + 4, 4, type) == 0)
            return at;
        at += 12 + length;
    }
    return std::string::npos;
}

// The picture with `chunk` put in before chunk `type`.
inline std::string WithChunkBefore(std::string png, const std::string& type, const std::string& chunk)
{
    return png.insert(ChunkAt(png, type), chunk);
}

// The picture with its image data changed by `change`, the checksum mended
// to match (damage that only decoding finds).
inline std::string WithImageData(std::string png, const std::function<void(std::string&)>& change)
{
    const size_t at = ChunkAt(png, "IDAT");
    const size_t length = (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                          (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    std::string data = png.substr(at + 8, length);
    change(data);
    return png.replace(at, 12 + length, Chunk("IDAT", data));
}

// --- the table ---

namespace fs = std::filesystem;

inline void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct PictureCase {
    const char* name;
    // Makes the case's file at `path`, for a picture meant to be
    // width x height; "" when made, else why it cannot be made here.
    std::function<std::string(const std::string& path, int width, int height)> make;
    // Why every kit refuses it, exactly; "" if it loads at the size made.
    std::string reason;
    // Loads: its pixels drawn with transparency over grey (50, 50, 50),
    // as 0xRRGGBB.
    uint32_t overGrey = 0;
};

inline std::function<std::string(const std::string&, int, int)> Bytes(
    std::function<std::string(int width, int height)> bytes)
{
    return [bytes = std::move(bytes)](const std::string& path, int width, int height) {
        Write(path, bytes(width, height));
        return std::string();
    };
}

inline std::function<std::string(const std::string&, int, int)> Good(Look look)
{
    return Bytes([look](int w, int h) { return MakePng(w, h, look); });
}

inline std::string Rgba(int w, int h)
{
    return MakePng(w, h, Look{});
}

inline const std::vector<PictureCase>& Cases()
{
    static const std::vector<PictureCase> cases = {
        // Every legal kind of PNG loads.
        {"RgbaEightBit", Good({6, 8}), "", 0x3366CC},
        {"RgbaSixteenBit", Good({6, 16}), "", 0x3366CC},
        {"RgbEightBit", Good({2, 8}), "", 0x3366CC},
        {"RgbSixteenBit", Good({2, 16}), "", 0x3366CC},
        {"GreyEightBit", Good({0, 8, false, 0x99}), "", 0x999999},
        {"GreySixteenBit", Good({0, 16, false, 0x99}), "", 0x999999},
        {"GreyOneBit", Good({0, 1, false, 0xFF}), "", 0xFFFFFF},
        {"GreyFourBit", Good({0, 4, false, 0x99}), "", 0x999999},
        {"GreyAndAlpha", Good({4, 8, false, 0xFF, 0, 0, 0x00}), "", 0x323232},
        {"GreyAndAlphaSixteenBit", Good({4, 16, false, 0x99, 0, 0, 0xFF}), "", 0x999999},
        {"PaletteEightBit", Good({3, 8, false, 0xCC, 0x33, 0x66}), "", 0xCC3366},
        {"PaletteTwoBit", Good({3, 2, false, 0x33, 0xCC, 0x66}), "", 0x33CC66},
        {"PaletteFourBitClear", Good({3, 4, false, 0xCC, 0x33, 0x66, 0x00}), "", 0x323232},
        {"Interlaced", Good({6, 8, true}), "", 0x3366CC},
        // Refused before any pixel is decoded.
        {"Missing", [](const std::string&, int, int) { return std::string(); }, "No such file or directory"},
        {"ZeroBytes", Bytes([](int, int) { return std::string(); }), "empty file"},
        {"Text", Bytes([](int, int) { return std::string("just some text\n"); }), "not a PNG file"},
        {"JpegNamedPng", Bytes([](int, int) {
             return std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
         }),
         "a JPEG file, not a PNG"},
        {"GifNamedPng", Bytes([](int, int) { return std::string("GIF89a\x01\0\x01\0\x80\0\0", 13); }),
         "a GIF file, not a PNG"},
        {"BmpNamedPng", Bytes([](int, int) { return "BM" + std::string(52, '\0'); }),
         "a BMP file, not a PNG"},
        {"CutInTheSignature", Bytes([](int, int) { return std::string(PngSignature, 5); }),
         "truncated: the file ends inside the PNG signature"},
        {"Truncated", Bytes([](int w, int h) {
             const std::string png = Rgba(w, h);
             return png.substr(0, ChunkAt(png, "IDAT") + 40);
         }),
         "truncated: the file ends inside chunk IDAT"},
        {"WithoutItsEnd", Bytes([](int w, int h) {
             const std::string png = Rgba(w, h);
             return png.substr(0, png.size() - 12);
         }),
         "truncated: no IEND chunk at the end"},
        {"DamagedData", Bytes([](int w, int h) {
             std::string png = Rgba(w, h);
             png[ChunkAt(png, "IDAT") + 30] ^= 0x10;
             return png;
         }),
         "chunk IDAT is damaged (its CRC does not match)"},
        {"WithoutImageData", Bytes([](int w, int h) {
             std::string png = Rgba(w, h);
             const size_t at = ChunkAt(png, "IDAT");
             return png.erase(at, ChunkAt(png, "IEND") - at);
         }),
         "it has no image data (IDAT)"},
        {"ZeroWidth", Bytes([](int w, int h) { return WithHeaderSize(Rgba(w, h), 0, 1); }),
         "its header gives a size of 0 x 1; each side must be 1 to 8192"},
        {"ZeroHeight", Bytes([](int w, int h) { return WithHeaderSize(Rgba(w, h), 1, 0); }),
         "its header gives a size of 1 x 0; each side must be 1 to 8192"},
        {"NegativeSize",
         Bytes([](int w, int h) { return WithHeaderSize(Rgba(w, h), 0xFFFFFFFFu, 0x80000000u); }),
         "its header gives a size of 4294967295 x 2147483648; each side must be 1 to 8192"},
        {"HugeSize", Bytes([](int w, int h) { return WithHeaderSize(Rgba(w, h), 100000, 100000); }),
         "its header gives a size of 100000 x 100000; each side must be 1 to 8192"},
        {"JustTooTall", Bytes([](int w, int h) { return WithHeaderSize(Rgba(w, h), 1, 8193); }),
         "its header gives a size of 1 x 8193; each side must be 1 to 8192"},
        {"IllegalBitDepth", Bytes([](int w, int h) { return WithHeaderDepth(Rgba(w, h), 4, 2); }),
         "its header gives bit depth 4 with colour type 2, which PNG does not allow"},
        {"HugeFile",
         [](const std::string& path, int w, int h) {
             // Sparse: the file takes no room, its size alone is refused.
             Write(path, Rgba(w, h));
             std::error_code error;
             fs::resize_file(path, 64ull * 1024 * 1024 + 1, error);
             return error ? "cannot make a large file: " + error.message() : std::string();
         },
         "file larger than 64 MB"},
        {"Directory",
         [](const std::string& path, int, int) {
             std::error_code error;
             fs::create_directory(path, error);
             return error ? "cannot make a directory: " + error.message() : std::string();
         },
         "it is a directory"},
        {"SymlinkLoop",
         [](const std::string& path, int, int) {
             std::error_code error;
             fs::create_symlink(path + ".other", path, error);
             if (!error)
                 fs::create_symlink(path, path + ".other", error);
             return error ? "cannot make symbolic links here: " + error.message() : std::string();
         },
         "Too many levels of symbolic links"},
        {"Unreadable",
         [](const std::string& path, int w, int h) {
             Write(path, Rgba(w, h));
             std::error_code error;
             fs::permissions(path, fs::perms::none, error);
             return error ? "cannot take the read permission away: " + error.message() : std::string();
         },
         "Permission denied"},
    };
    return cases;
}

// Why the case cannot be tried by this user, or "": a user such as root
// reads files whatever their permissions say.
inline std::string Untestable(const PictureCase& c, const std::string& path)
{
    if (c.reason == "Permission denied" && std::ifstream(path).good())
        return "this user reads files without read permission";
    return "";
}

inline std::string NameOf(size_t index)
{
    return Cases()[index].name;
}

}  // namespace picture_cases
