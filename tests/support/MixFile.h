// A sound test's mix, as a file written while the game plays: SDL's disk
// audio driver's output, or what parec records. Read while it grows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// 44.1 kHz, stereo, signed 16-bit.
constexpr long BytesPerSecond = 44100 * 4;

// The file's size so far; 0 before it is there.
inline long FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<long>(size);
}

inline int Peak(const std::vector<int16_t>& samples)
{
    int peak = 0;
    for (const int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The loudest sample in bytes [from, to) of the file (`from` taken back to
// a whole stereo frame); what is not written yet counts as silence.
inline int PeakBetween(const std::string& path, long from, long to)
{
    from = std::max(0L, from) & ~3L;
    std::ifstream in(path, std::ios::binary);
    in.seekg(from);
    std::vector<int16_t> samples(static_cast<size_t>(std::max(0L, to - from)) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    samples.resize(static_cast<size_t>(in.gcount()) / 2);
    return Peak(samples);
}

// How many whole lines of `text` (ended by a newline: a line still being
// written does not count yet) hold `part`.
inline int CountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        count += text.substr(at, end - at).find(part) != std::string::npos;
    return count;
}
