// Just enough JSON to read the replay runner's dump back: objects keep
// their members in the order written, numbers are doubles.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Holds one parsed JSON value as a tree, which JsonReader below fills by recursive descent. `kind`
// tells which of the other fields carries the value; the rest keep their defaults. parse() wants a
// fresh Json, because the reader appends to the vectors and leaves defaults standing for null and
// false. When it returns false, the target may be partly filled. Lookups that find nothing give a
// shared Null value, so chained ones such as v["a"][0]["b"] need no checks in between.
struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;  // Array
    // Object: its members' names and values, side by side in the order
    // written. (Not pairs: a pair holding a Json inside Json's own
    // definition is an incomplete type, which clang refuses.)
    std::vector<std::string> memberNames;
    // Entry i belongs to memberNames[i], so both vectors must grow together.
    std::vector<Json> memberValues;

    // The member of that name; a Null value if there is none.
    const Json& operator[](const std::string& name) const
    {
        // Static, because the reference returned must outlive the call.
        static const Json none;
        // A linear search in written order: of two members with the same name, the first is found.
        for (size_t i = 0; i < memberNames.size(); i++)
            if (memberNames[i] == name)
                return memberValues[i];
        return none;
    }
    // An index past the end, or a value that is not an array, gives Null as well.
    const Json& operator[](size_t index) const
    {
        static const Json none;
        return index < items.size() ? items[index] : none;
    }
    // Empty for anything but an object.
    const std::vector<std::string>& names() const { return memberNames; }
};

// Parses exactly one JSON value filling the whole text (surrounding
// whitespace allowed); false if the text is not that.
class JsonReader {
public:
    static bool parse(const std::string& text, Json* out)
    {
        JsonReader reader(text);
        reader.space();
        if (!reader.value(out))
            return false;
        reader.space();
        // Text left over makes the parse fail: "1 2" stops at index 2 of 3 and is refused.
        return reader.at_ == text.size();
    }

private:
    explicit JsonReader(const std::string& text) : text_(text) {}

    // Only a reference: the reader lives inside parse(), where the caller's text outlasts it.
    const std::string& text_;
    // Index of the next unread character. It never passes text_.size(), which literal() relies on,
    // since compare() throws for a start beyond the end.
    size_t at_ = 0;

    void space()
    {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            at_++;
    }
    // Moves on only when the whole word matches, so value() can try one word after another from
    // the same place.
    bool literal(const char* word)
    {
        const std::string w(word);
        if (text_.compare(at_, w.size(), w) != 0)
            return false;
        at_ += w.size();
        return true;
    }
    bool string(std::string* out)
    {
        if (at_ >= text_.size() || text_[at_] != '"')
            return false;
        at_++;
        out->clear();
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] == '\\') {
                if (++at_ >= text_.size())
                    return false;
            }
            out->push_back(text_[at_++]);
        }
        // The text ended before the closing quote.
        if (at_ >= text_.size())
            return false;
        at_++;
        return true;
    }
    // Reads one value starting exactly at at_; callers skip the whitespace before it. Its first
    // character picks the case, and objects and arrays call back into this method, so nesting uses
    // the call stack.
    bool value(Json* out)
    {
        if (at_ >= text_.size())
            return false;
        const char c = text_[at_];
        if (c == '{') {
            out->kind = Json::Object;
            at_++;
            space();
            // The empty object is settled before the loop, which insists on a name. That is also
            // why {"a":1,} fails: after the comma a quote must follow.
            if (at_ < text_.size() && text_[at_] == '}') {
                at_++;
                return true;
            }
            for (;;) {
                std::string name;
                space();
                if (!string(&name))
                    return false;
                space();
                // Steps past the character even if it is no colon, which does no harm because a
                // failure ends the whole parse.
                if (at_ >= text_.size() || text_[at_++] != ':')
                    return false;
                space();
                Json member;
                if (!value(&member))
                    return false;
                out->memberNames.push_back(std::move(name));
                out->memberValues.push_back(std::move(member));
                space();
                if (at_ < text_.size() && text_[at_] == ',') {
                    at_++;
                    continue;
                }
                if (at_ < text_.size() && text_[at_] == '}') {
                    at_++;
                    return true;
                }
                return false;
            }
        }
        if (c == '[') {
            out->kind = Json::Array;
            at_++;
            space();
            // Handled apart for the same reason as the empty object: in the loop a value must
            // follow, so [1,] is refused at the bracket.
            if (at_ < text_.size() && text_[at_] == ']') {
                at_++;
                return true;
            }
            for (;;) {
                space();
                Json item;
                if (!value(&item))
                    return false;
                out->items.push_back(std::move(item));
                space();
                if (at_ < text_.size() && text_[at_] == ',') {
                    at_++;
                    continue;
                }
                if (at_ < text_.size() && text_[at_] == ']') {
                    at_++;
                    return true;
                }
                return false;
            }
        }
        if (c == '"') {
            out->kind = Json::String;
            return string(&out->text);
        }
        if (literal("true")) {
            out->kind = Json::Bool;
            out->boolean = true;
            return true;
        }
        if (literal("false")) {
            // `boolean` is not set here; it relies on the default of a fresh Json.
            out->kind = Json::Bool;
            return true;
        }
        if (literal("null"))
            return true;
        // A number: JSON's grammar, read by strtod.
        const size_t start = at_;
        if (text_[at_] == '-')
            at_++;
        // Gathers every character a number could contain, without checking their order; the strtod
        // comparison below does that.
        while (at_ < text_.size() &&
               ((text_[at_] >= '0' && text_[at_] <= '9') || text_[at_] == '.' || text_[at_] == 'e' ||
                text_[at_] == 'E' || text_[at_] == '+' || text_[at_] == '-'))
            at_++;
        // Nothing gathered means the character starts no known value, such as a stray letter or
        // bracket.
        if (at_ == start)
            return false;
        const std::string number = text_.substr(start, at_ - start);
        char* end = nullptr;
        out->kind = Json::Number;
        out->number = std::strtod(number.c_str(), &end);
        // strtod must use up all that was gathered: for "1-2" it stops after the 1, and for a lone
        // "-" it converts nothing, so both are refused.
        return end == number.c_str() + number.size();
    }
};
