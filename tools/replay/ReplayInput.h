// What lanewarden-replay is asked to do: its options, the key script and
// the random numbers, all read and checked before the first frame runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Held keys as bits: bit i stands for KeyNames[i].
using KeySet = uint32_t;

// From shown frame `frame` on, exactly `keys` are held (until a later line).
struct KeyLine {
    long frame;
    KeySet keys;
};

// What the runner holds at most, whatever its input, so that its memory
// stays bounded (under 100 MB): scripts are read as a stream, keeping only
// the changes of the held keys and the random numbers.
constexpr size_t MaxKeyChanges = size_t{1} << 21;     // 16 bytes each
constexpr size_t MaxRandomNumbers = size_t{1} << 23;  // 4 bytes each
// A word can be no longer (no number or key name comes near); a longer
// one, such as /dev/zero's endless NULs, is refused there.
constexpr size_t MaxWordBytes = size_t{1} << 24;

struct ReplayOptions {
    std::string keysFile;    // "" = nothing held
    std::string randomFile;  // "" = the kit's fixed seed
    long frames = 600;
    std::string imgDir = "img";
    std::string dumpFile = "-";  // "-" = standard output
    bool help = false;
    bool version = false;
};

// Each parser returns "" on success, else one line saying what is wrong
// (with the file and line number where there is one).
std::string ParseReplayArguments(int argc, char** argv, ReplayOptions* options);

// Reads a key script: lines "FRAME KEY...", frames from 1 and increasing;
// blank lines and '#' comments are ignored, and so is a UTF-8 byte order
// mark at the start. Reading stops after the first line past `lastFrame`
// (the frames replayed): whatever follows never counts. Only the lines
// that change the held keys are kept. `path` is used in error messages.
std::string ReadKeyScript(const std::string& path, long lastFrame, std::vector<KeyLine>* lines);

// Reads whitespace-separated non-negative integers that fit in 32 bits;
// '#' comments and a byte order mark as in key scripts.
std::string ReadRandomNumbers(const std::string& path, std::vector<uint32_t>* numbers);

// The keys held in shown frame `frame`, by the script.
KeySet KeysOfFrame(const std::vector<KeyLine>& lines, long frame);

// Outside input as an error line shows it: at most `limit` bytes of it
// (the length follows when cut), with control bytes, invalid UTF-8 and
// characters that reorder or hide text escaped, so the line stays one
// short line that cannot drive the terminal. Quoted() adds quotes.
// `total` is the length of the whole input when `text` is only its start.
std::string Shown(const std::string& text, size_t limit = 256, size_t total = 0);
std::string Quoted(const std::string& text, size_t limit = 40, size_t total = 0);

// The key names a script may use (the kit's KeyNames): "Up Down Left ... End".
std::string KeyNameList();
extern const char* const ReplayUsage;
