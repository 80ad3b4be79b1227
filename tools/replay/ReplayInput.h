// What lanewarden-replay is asked to do: its options, the key script and
// the random numbers, all read and checked before the first frame runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// From shown frame `frame` on, exactly `keys` are held (until a later line).
struct KeyLine {
    long frame;
    std::vector<int> keys;  // kit key codes
};

struct ReplayOptions {
    std::string keysFile;    // "" = nothing held
    std::string randomFile;  // "" = the kit's fixed seed
    long frames = 600;
    std::string imgDir = "img";
    std::string dumpFile = "-";  // "-" = standard output
    bool help = false;
};

// Each parser returns "" on success, else one line saying what is wrong
// (with the file and line number where there is one).
std::string ParseReplayArguments(int argc, char** argv, ReplayOptions* options);

// A key script: lines "FRAME KEY...", frames from 1 and increasing; blank
// lines and '#' comments are ignored, and so is a UTF-8 byte order mark at
// the start. `name` is used in error messages.
std::string ParseKeyScript(const std::string& text, const std::string& name, std::vector<KeyLine>* lines);

// Whitespace-separated non-negative integers that fit in 32 bits; '#'
// comments and a byte order mark as in key scripts.
std::string ParseRandomNumbers(const std::string& text, const std::string& name,
                               std::vector<uint32_t>* numbers);

// The keys held in shown frame `frame`, by the script.
const std::vector<int>& KeysOfFrame(const std::vector<KeyLine>& lines, long frame);

// Outside input as an error line shows it: at most `limit` bytes of it
// (the length follows when cut), with control bytes, invalid UTF-8 and
// characters that reorder or hide text escaped, so the line stays one
// short line that cannot drive the terminal. Quoted() adds quotes.
std::string Shown(const std::string& text, size_t limit = 256);
std::string Quoted(const std::string& text, size_t limit = 40);

// The whole file, or an error line.
std::string ReadWholeFile(const std::string& path, std::string* text);

// The key names a script may use (the kit's KeyNames), by their kit codes.
int KeyCodeOfName(const std::string& name);  // -1 if unknown
std::string KeyNameList();                   // "Up Down Left ... End"
extern const char* const ReplayUsage;
