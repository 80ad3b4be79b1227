#include "ReplayInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/Kit.h"

const char* const ReplayUsage =
    "usage: lanewarden-replay [--keys FILE] [--random FILE] [--frames N] [--img DIR] "
    "[--dump FILE]";

int KeyCodeOfName(const std::string& name)
{
    for (const KeyName& key : KeyNames)
        if (name == key.name)
            return key.code;
    return -1;
}

std::string KeyNameList()
{
    std::string list;
    for (const KeyName& key : KeyNames) {
        if (!list.empty())
            list += ' ';
        list += key.name;
    }
    return list;
}

namespace {

// A whole decimal number of digits only, within [0, max].
bool ParseWhole(const std::string& word, unsigned long long max, unsigned long long* value)
{
    if (word.empty() || word.size() > 20)
        return false;
    unsigned long long v = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        unsigned digit = static_cast<unsigned>(c - '0');
        if (v > (max - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSpace(line[at]))
            at++;
        size_t end = at;
        while (end < line.size() && !IsSpace(line[end]))
            end++;
        if (end > at)
            words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::string At(const std::string& name, long line)
{
    return Shown(name) + ":" + std::to_string(line) + ": ";
}

// The text without a UTF-8 byte order mark at its start.
std::string WithoutMark(const std::string& text)
{
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
}

std::string WithoutComment(std::string line)
{
    const size_t comment = line.find('#');
    if (comment != std::string::npos)
        line.erase(comment);
    return line;
}

// The length of the UTF-8 character at text[at] and its code point; 0 if
// the bytes there are not one well-formed character.
size_t Utf8At(const std::string& text, size_t at, uint32_t* point)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    size_t length;
    uint32_t p, least;
    if (lead < 0x80) {
        *point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, p = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, p = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, p = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; i++) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        p = (p << 6) | (byte(at + i) & 0x3F);
    }
    if (p < least || p > 0x10FFFF || (p >= 0xD800 && p <= 0xDFFF))
        return 0;
    *point = p;
    return length;
}

// Characters a terminal acts on or that change how the text around them
// reads: C0 and C1 controls, DEL, bidirectional controls, line and
// paragraph separators, the byte order mark.
bool Hidden(uint32_t p)
{
    return p < 0x20 || (p >= 0x7F && p < 0xA0) || p == 0x200E || p == 0x200F ||
           (p >= 0x202A && p <= 0x202E) || (p >= 0x2066 && p <= 0x2069) || p == 0x2028 || p == 0x2029 ||
           p == 0xFEFF;
}

// The usual short escapes, and the backslash that starts them all.
const char* NamedEscape(uint32_t point)
{
    switch (point) {
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

}  // namespace

std::string Shown(const std::string& text, size_t limit)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    size_t at = 0;
    while (at < text.size() && at < limit) {
        uint32_t point = 0;
        const size_t length = Utf8At(text, at, &point);
        if (length != 0 && at + length > limit)
            break;  // a character that would not fit whole
        if (length == 0) {
            const unsigned char c = static_cast<unsigned char>(text[at]);
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
            at++;
        } else if (const char* named = NamedEscape(point)) {
            out += named;
            at++;
        } else if (Hidden(point)) {
            char escaped[16];
            // \xHH stays for single bytes, so \u marks a whole character.
            std::snprintf(escaped, sizeof escaped, point < 0x80 ? "\\x%02x" : "\\u%04x",
                          static_cast<unsigned>(point));
            out += escaped;
            at += length;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    if (at < text.size())
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string Quoted(const std::string& text, size_t limit)
{
    std::string shown = Shown(text, limit);
    // The note on the length stays outside the quotes.
    const size_t cut = text.size() > limit ? shown.rfind("... (") : std::string::npos;
    // Appended rather than "'" + shown, which GCC 12 at -O3 takes for an
    // overlapping copy (-Wrestrict, a false alarm).
    std::string quoted = "'";
    quoted.append(shown, 0, cut);
    quoted += '\'';
    if (cut != std::string::npos)
        quoted.append(shown, cut);
    return quoted;
}

std::string ReadWholeFile(const std::string& path, std::string* text)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return "cannot read " + Shown(path) + ": " + std::strerror(errno);
    text->clear();
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text->append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    const int error = errno;
    std::fclose(f);
    if (failed)
        return "cannot read " + Shown(path) + ": " + std::strerror(error);
    return "";
}

std::string ParseReplayArguments(int argc, char** argv, ReplayOptions* options)
{
    bool seen[5] = {};
    for (int at = 1; at < argc; at++) {
        const std::string option = argv[at];
        if (option == "-h" || option == "--help") {
            options->help = true;
            continue;
        }
        static const char* const names[5] = {"--keys", "--random", "--frames", "--img", "--dump"};
        int which = -1;
        for (int n = 0; n < 5; n++)
            if (option == names[n])
                which = n;
        if (which < 0) {
            if (!option.empty() && option[0] == '-' && option != "-")
                return "unknown option " + Quoted(option) + " (" + ReplayUsage + ")";
            return "unexpected argument " + Quoted(option) + " (" + ReplayUsage + ")";
        }
        if (seen[which])
            return option + " given twice";
        seen[which] = true;
        if (at + 1 >= argc)
            return option + " needs a value";
        const std::string value = argv[++at];
        switch (which) {
        case 0:
            if (value.empty())
                return "--keys needs a file name";
            options->keysFile = value;
            break;
        case 1:
            if (value.empty())
                return "--random needs a file name";
            options->randomFile = value;
            break;
        case 2: {
            unsigned long long n = 0;
            if (!ParseWhole(value, static_cast<unsigned long long>(std::numeric_limits<long>::max()), &n))
                return "--frames needs a whole number of frames, not " + Quoted(value);
            options->frames = static_cast<long>(n);
            break;
        }
        case 3:
            if (value.empty())
                return "--img needs a folder";
            options->imgDir = value;
            break;
        case 4:
            if (value.empty())
                return "--dump needs a file name, or - for standard output";
            options->dumpFile = value;
            break;
        }
    }
    return "";
}

std::string ParseKeyScript(const std::string& text, const std::string& name, std::vector<KeyLine>* lines)
{
    lines->clear();
    const std::vector<std::string> textLines = SplitLines(WithoutMark(text));
    for (size_t index = 0; index < textLines.size(); index++) {
        const long lineNumber = static_cast<long>(index) + 1;
        const std::vector<std::string> words = SplitWords(WithoutComment(textLines[index]));
        if (words.empty())
            continue;

        unsigned long long frame = 0;
        if (!ParseWhole(words[0], static_cast<unsigned long long>(std::numeric_limits<long>::max()),
                        &frame) ||
            frame < 1)
            return At(name, lineNumber) + "expected a frame number (1 or more) first, not " +
                   Quoted(words[0]);
        KeyLine keyLine{static_cast<long>(frame), {}};
        if (!lines->empty() && keyLine.frame <= lines->back().frame)
            return At(name, lineNumber) + "frame " + words[0] + " does not come after frame " +
                   std::to_string(lines->back().frame) + "; frames must increase";
        for (size_t w = 1; w < words.size(); w++) {
            const int code = KeyCodeOfName(words[w]);
            if (code < 0)
                return At(name, lineNumber) + "unknown key " + Quoted(words[w]) + " (keys: " + KeyNameList() +
                       ")";
            if (std::find(keyLine.keys.begin(), keyLine.keys.end(), code) == keyLine.keys.end())
                keyLine.keys.push_back(code);
        }
        lines->push_back(std::move(keyLine));
    }
    return "";
}

std::string ParseRandomNumbers(const std::string& text, const std::string& name,
                               std::vector<uint32_t>* numbers)
{
    numbers->clear();
    const std::vector<std::string> textLines = SplitLines(WithoutMark(text));
    for (size_t index = 0; index < textLines.size(); index++) {
        const long lineNumber = static_cast<long>(index) + 1;
        for (const std::string& word : SplitWords(WithoutComment(textLines[index]))) {
            unsigned long long n = 0;
            if (!ParseWhole(word, std::numeric_limits<uint32_t>::max(), &n))
                return At(name, lineNumber) + Quoted(word) + " is not a whole number from 0 to 4294967295";
            numbers->push_back(static_cast<uint32_t>(n));
        }
    }
    if (numbers->empty())
        return Shown(name) + ": no numbers";
    return "";
}

const std::vector<int>& KeysOfFrame(const std::vector<KeyLine>& lines, long frame)
{
    static const std::vector<int> none;
    // The last line whose frame is at or before this one.
    auto after = std::upper_bound(lines.begin(), lines.end(), frame,
                                  [](long f, const KeyLine& line) { return f < line.frame; });
    if (after == lines.begin())
        return none;
    return (after - 1)->keys;
}
