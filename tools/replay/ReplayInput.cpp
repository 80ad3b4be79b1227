#include "ReplayInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "platform/Kit.h"

const char* const ReplayUsage =
    "usage: lanewarden-replay [--keys FILE] [--random FILE] [--frames N] [--img DIR] "
    "[--dump FILE] | --version";

namespace {

// Where a key name stands in KeyNames, its bit in a KeySet; -1 if unknown.
int KeyIndexOfName(const std::string& name)
{
    for (size_t i = 0; i < std::size(KeyNames); i++)
        if (name == KeyNames[i].name)
            return static_cast<int>(i);
    return -1;
}

// ReadKeyScript shifts a KeySet bit by the index found above; an index past the type's width would
// make that shift undefined.
static_assert(std::size(KeyNames) <= sizeof(KeySet) * 8, "a KeySet has a bit for every key");

}  // namespace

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
    // The largest 64-bit value has 20 digits. Leading zeros count too, so a longer zero-padded
    // number is refused.
    if (word.empty() || word.size() > 20)
        return false;
    unsigned long long v = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so v cannot overflow. With max 4294967295 and v 429496729,
        // digit 5 gives a bound of 429496729 and passes, while digit 6 gives 429496728 and fails.
        // The subtraction needs max to be at least 9, as it is for both callers.
        if (v > (max - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

// The newline is left out because ScriptWords reports it as a LineEnd of its own.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string At(const std::string& name, long line)
{
    return Shown(name) + ":" + std::to_string(line) + ": ";
}

// A script read as a stream of words, line by line: only the start of a
// word is held, so a huge file takes no more memory than a small one.
// '#' starts a comment to the end of the line; a UTF-8 byte order mark at
// the very start is skipped.
class ScriptWords {
public:
    enum class Got { Word, LineEnd, End, Failed };

    // The name is kept by reference and must outlive this object. The file stays the caller's to
    // close.
    ScriptWords(std::FILE* file, const std::string& name) : file(file), name(name) {}

    // Skips blanks and comments, then returns a word, a line end, the end of input or a failure. A
    // last line without a newline gives its words and then End, with no LineEnd between, so
    // callers must accept either after a word.
    Got next()
    {
        // The count moves on one call late, so that line() still names the finished line when a
        // caller reports an error after LineEnd.
        if (lineEnded) {
            lineNumber++;
            lineEnded = false;
        }
        int c = get();
        // A comment is skipped up to its newline but not past it, so a line holding just a comment
        // still yields LineEnd.
        while (c != EOF && c != '\n' && (IsSpace(static_cast<char>(c)) || c == '#')) {
            if (c == '#')
                while (c != EOF && c != '\n')
                    c = get();
            else
                c = get();
        }
        if (c == '\n') {
            lineEnded = true;
            return Got::LineEnd;
        }
        if (c == EOF)
            return failure.empty() ? Got::End : Got::Failed;
        start.clear();
        length = 0;
        while (c != EOF && c != '\n' && c != '#' && !IsSpace(static_cast<char>(c))) {
            if (start.size() < KeptBytes)
                start += static_cast<char>(c);
            // The length keeps counting after start is full. A 70-byte word leaves 64 bytes in
            // start and 70 in length, which is how whole() knows to return nullptr.
            if (++length > MaxWordBytes) {
                failure = At(name, lineNumber) + "a word longer than " + std::to_string(MaxWordBytes) +
                          " bytes";
                return Got::Failed;
            }
            c = get();
        }
        // A read error looks like EOF and ends the word early; without this test the cut word
        // would pass as a complete one.
        if (!failure.empty())
            return Got::Failed;
        // The byte that ended the word is handed back, since a newline or '#' still has to be
        // acted on by the next call.
        pushBack = c;
        return Got::Word;
    }

    long line() const { return lineNumber; }
    // The word when it was read whole, else nullptr.
    const std::string* whole() const { return length == start.size() ? &start : nullptr; }
    // The limit of 40 is below KeptBytes, so a cut word always has enough text kept to fill the
    // quote.
    std::string quoted() const { return Quoted(start, 40, length); }
    const std::string& error() const { return failure; }

private:
    // Enough to quote; no word that means anything is longer.
    static constexpr size_t KeptBytes = 64;

    int get()
    {
        if (pushBack != NoByte) {
            const int c = pushBack;
            pushBack = NoByte;
            return c;
        }
        if (at == filled) {
            at = 0;
            filled = std::fread(buffer, 1, sizeof buffer, file);
            if (filled == 0) {
                // get() has no other way to report a failure than EOF, so the message is left in
                // failure for next() to find.
                if (std::ferror(file) && failure.empty())
                    failure = "cannot read " + Shown(name) + ": " + std::strerror(errno);
                return EOF;
            }
            if (!begun && filled >= 3 && std::memcmp(buffer, "\xEF\xBB\xBF", 3) == 0)
                at = 3;
            begun = true;
            // A file holding nothing but the byte order mark has used up its buffer here, so
            // another read is needed to reach EOF.
            if (at == filled)
                return get();
        }
        // Without the cast, a byte of 0xFF could come out negative and be taken for EOF.
        return static_cast<unsigned char>(buffer[at++]);
    }

    // Must differ from EOF, which is itself pushed back when a word runs to the end of the file.
    static constexpr int NoByte = -2;
    std::FILE* file;
    const std::string& name;
    char buffer[1 << 16];
    size_t at = 0, filled = 0;
    bool begun = false;
    int pushBack = NoByte;
    long lineNumber = 1;
    bool lineEnded = false;
    std::string start;
    size_t length = 0;
    std::string failure;
};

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
        // A continuation byte, or a lead of 0xF8 and up, cannot begin a character.
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; i++) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        p = (p << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates. C0 AF, for example,
    // decodes to 0x2F, below the least of 0x80 for two bytes.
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

// The limit counts bytes of text, not of the escaped output, which may be longer. total is the
// length of the full original when text is just its start, and is raised to text.size() if
// smaller. Bytes that are not valid UTF-8 are shown one by one as \xHH.
std::string Shown(const std::string& text, size_t limit, size_t total)
{
    total = std::max(total, text.size());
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
    // A 70-byte ASCII word shown with a limit of 40 gives its first 40 bytes and then "... (70
    // bytes)".
    if (at < total)
        out += "... (" + std::to_string(total) + " bytes)";
    return out;
}

std::string Quoted(const std::string& text, size_t limit, size_t total)
{
    total = std::max(total, text.size());
    // When total exceeds the limit, Shown has stopped early and its note is the last thing in the
    // string. Searching from the end finds that note even if the text itself contains "... (".
    std::string shown = Shown(text, limit, total);
    // The note on the length stays outside the quotes.
    const size_t cut = total > limit ? shown.rfind("... (") : std::string::npos;
    // Appended rather than "'" + shown, which GCC 12 at -O3 takes for an
    // overlapping copy (-Wrestrict, a false alarm).
    std::string quoted = "'";
    quoted.append(shown, 0, cut);
    quoted += '\'';
    if (cut != std::string::npos)
        quoted.append(shown, cut);
    return quoted;
}

namespace {

// The options that take a value: the field each sets, and what an empty
// value lacks. --frames (no field) takes a number.
struct ValueOption {
    const char* name;
    std::string ReplayOptions::*field;
    const char* needs;
};
constexpr ValueOption ValueOptions[] = {
    {"--keys", &ReplayOptions::keysFile, "a file name"},
    {"--random", &ReplayOptions::randomFile, "a file name"},
    {"--frames", nullptr, "a whole number of frames"},
    {"--img", &ReplayOptions::imgDir, "a folder"},
    {"--dump", &ReplayOptions::dumpFile, "a file name, or - for standard output"},
};
constexpr int ValueOptionCount = static_cast<int>(std::size(ValueOptions));

}  // namespace

std::string ParseReplayArguments(int argc, char** argv, ReplayOptions* options)
{
    bool seen[ValueOptionCount] = {};
    for (int at = 1; at < argc; at++) {
        const std::string option = argv[at];
        if (option == "-h" || option == "--help") {
            options->help = true;
            continue;
        }
        if (option == "--version") {
            options->version = true;
            continue;
        }
        int which = -1;
        for (int n = 0; n < ValueOptionCount; n++)
            if (option == ValueOptions[n].name)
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
        const ValueOption& takes = ValueOptions[which];
        if (!takes.field) {
            unsigned long long n = 0;
            if (!ParseWhole(value, static_cast<unsigned long long>(std::numeric_limits<long>::max()), &n))
                return option + " needs " + takes.needs + ", not " + Quoted(value);
            options->frames = static_cast<long>(n);
        } else {
            if (value.empty())
                return option + " needs " + takes.needs;
            options->*takes.field = value;
        }
    }
    return "";
}

namespace {

// Opens a script for one of the readers below and hands `read` each word
// it has not taken itself (the key script's reader takes the rest of the
// line), until the end or a failure; `read` returns nothing to read on, or
// what the reader ends with ("" when done). Closes the script after.
template <typename Read>
std::string ForEachWord(const std::string& path, Read read)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return "cannot read " + Shown(path) + ": " + std::strerror(errno);
    ScriptWords words(file, path);
    std::string error;
    for (;;) {
        const ScriptWords::Got got = words.next();
        if (got == ScriptWords::Got::End)
            break;
        if (got == ScriptWords::Got::Failed) {
            error = words.error();
            break;
        }
        if (got == ScriptWords::Got::LineEnd)
            continue;
        if (std::optional<std::string> end = read(words)) {
            error = *end;
            break;
        }
    }
    std::fclose(file);
    return error;
}

}  // namespace

std::string ReadKeyScript(const std::string& path, long lastFrame, std::vector<KeyLine>* lines)
{
    lines->clear();
    long previous = 0;  // the frame of the last line read
    KeySet held = 0;    // the keys held after the lines kept
    return ForEachWord(path, [&](ScriptWords& words) -> std::optional<std::string> {
        using Got = ScriptWords::Got;
        unsigned long long frame = 0;
        const std::string* first = words.whole();
        if (!first ||
            !ParseWhole(*first, static_cast<unsigned long long>(std::numeric_limits<long>::max()), &frame) ||
            frame < 1)
            return At(path, words.line()) + "expected a frame number (1 or more) first, not " +
                   words.quoted();
        if (static_cast<long>(frame) <= previous)
            return At(path, words.line()) + "frame " + *first + " does not come after frame " +
                   std::to_string(previous) + "; frames must increase";
        previous = static_cast<long>(frame);
        KeySet keys = 0;
        Got got;
        while ((got = words.next()) == Got::Word) {
            const std::string* name = words.whole();
            const int index = name ? KeyIndexOfName(*name) : -1;
            if (index < 0)
                return At(path, words.line()) + "unknown key " + words.quoted() + " (keys: " + KeyNameList() +
                       ")";
            keys |= KeySet{1} << index;
        }
        if (got == Got::Failed)
            return words.error();
        if (previous > lastFrame)
            return "";
        if (keys == held)
            return std::nullopt;
        if (lines->size() == MaxKeyChanges)
            return At(path, words.line()) + "more than " + std::to_string(MaxKeyChanges) +
                   " changes of the held keys (the most a script may hold)";
        lines->push_back(KeyLine{previous, keys});
        held = keys;
        return std::nullopt;
    });
}

std::string ReadRandomNumbers(const std::string& path, std::vector<uint32_t>* numbers)
{
    numbers->clear();
    std::string error = ForEachWord(path, [&](ScriptWords& words) -> std::optional<std::string> {
        unsigned long long n = 0;
        const std::string* word = words.whole();
        if (!word || !ParseWhole(*word, std::numeric_limits<uint32_t>::max(), &n))
            return At(path, words.line()) + words.quoted() + " is not a whole number from 0 to 4294967295";
        if (numbers->size() == MaxRandomNumbers)
            return At(path, words.line()) + "more than " + std::to_string(MaxRandomNumbers) +
                   " numbers (the most --random takes)";
        numbers->push_back(static_cast<uint32_t>(n));
        return std::nullopt;
    });
    if (error.empty() && numbers->empty())
        return Shown(path) + ": no numbers";
    return error;
}

// Needs lines sorted by frame. With entries at 10 and 30, frame 29 finds the entry for 30 and
// steps back to 10, frame 30 finds the end and steps back to 30, and frame 9 finds the beginning,
// where no keys are held yet.
KeySet KeysOfFrame(const std::vector<KeyLine>& lines, long frame)
{
    // The last line whose frame is at or before this one.
    auto after = std::upper_bound(lines.begin(), lines.end(), frame,
                                  [](long f, const KeyLine& line) { return f < line.frame; });
    if (after == lines.begin())
        return 0;
    return (after - 1)->keys;
}
