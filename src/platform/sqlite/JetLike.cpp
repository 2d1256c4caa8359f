/*
 * Implements the Jet-style LIKE for SQLite connections. Both strings are decoded into code points,
 * and matchFrom walks text and pattern together, handing '[' to inSet and comparing characters
 * through fold, so case is ignored for ASCII and basic Cyrillic letters. likeFunction is the
 * SQLite entry point, and install registers it on one connection.
 */
#include "platform/sqlite/JetLike.h"

#include <sqlite3.h>

#include <vector>

namespace zt {
namespace {

// Code points of UTF-8 text; a malformed byte stands for itself.
std::vector<char32_t> codePoints(std::string_view text)
{
    std::vector<char32_t> points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four; any other lead byte, or a sequence cut off by the end, is kept as that
        // single byte.
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            points.push_back(byte);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: for two bytes 0xFF >> 3 keeps five, so
        // D0 AF gives (0x10 << 6) | 0x2F = 0x42F.
        char32_t point = length == 1 ? byte : byte & (0xFF >> (length + 1));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        // After a bad continuation byte only the lead byte is taken, and decoding resumes at the
        // very next byte.
        if (!valid) {
            points.push_back(byte);
            ++i;
            continue;
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// Latin A..Z and Cyrillic А..Я are each 32 below their small letters; Ё is mapped on its own
// because its small letter lies elsewhere.
char32_t fold(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)  // А..Я
        return c + 32;
    if (c == 0x401)  // Ё
        return 0x451;
    return c;
}

// The set of a bracket expression starting at pattern[p] == '['; sets `end` past its ']'.
// An unclosed '[' is an ordinary character.
bool inSet(const std::vector<char32_t>& pattern, std::size_t p, char32_t c, std::size_t& end, bool& isSet)
{
    std::size_t q = p + 1;
    bool negate = false;
    if (q < pattern.size() && (pattern[q] == U'^' || pattern[q] == U'!')) {
        negate = true;
        ++q;
    }
    const std::size_t first = q;
    // The first character of a set may be ']' itself.
    std::size_t close = q < pattern.size() && pattern[q] == U']' ? q + 1 : q;
    while (close < pattern.size() && pattern[close] != U']')
        ++close;
    if (close >= pattern.size()) {
        isSet = false;
        end = p + 1;
        return fold(c) == U'[';
    }
    isSet = true;
    end = close + 1;
    bool found = false;
    for (std::size_t i = first; i < close; ++i) {
        // A range needs a character between '-' and ']', so in "[a-]" the '-' is a plain member;
        // both ends are folded, so "[A-C]" matches 'b'.
        if (i + 2 < close && pattern[i + 1] == U'-') {
            const char32_t low = fold(pattern[i]);
            const char32_t high = fold(pattern[i + 2]);
            found = found || (fold(c) >= low && fold(c) <= high);
            i += 2;
        } else {
            found = found || fold(pattern[i]) == fold(c);
        }
    }
    return found != negate;
}

bool matchFrom(const std::vector<char32_t>& text, std::size_t t, const std::vector<char32_t>& pattern, std::size_t p)
{
    // Iterative with one backtrack point for the last '%' (linear in practice).
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        // Each '%' records where to resume: on a later mismatch it swallows one more text
        // character and the rest of the pattern is retried, so "a%c" against "abc" fails 'c'
        // against 'b', then matches from t = 2.
        if (p < pattern.size() && pattern[p] == U'%') {
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < pattern.size()) {
            std::size_t next = p + 1;
            bool ok = false;
            if (pattern[p] == U'_') {
                ok = true;
            } else if (pattern[p] == U'[') {
                bool isSet = false;
                ok = inSet(pattern, p, text[t], next, isSet);
            } else {
                ok = fold(pattern[p]) == fold(text[t]);
            }
            if (ok) {
                p = next;
                ++t;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        p = starP;
        t = ++starT;
    }
    // Once the text is used up only trailing '%' may remain, so "abc%" matches "abc" and "%"
    // matches empty text.
    while (p < pattern.size() && pattern[p] == U'%')
        ++p;
    return p == pattern.size();
}

void likeFunction(sqlite3_context* context, int, sqlite3_value** values)
{
    const unsigned char* pattern = sqlite3_value_text(values[0]);
    const unsigned char* text = sqlite3_value_text(values[1]);
    // A NULL pattern or value gives NULL, as SQL LIKE does.
    if (!pattern || !text) {
        sqlite3_result_null(context);
        return;
    }
    // The byte count, not the first NUL, bounds each string.
    const std::string_view patternText(reinterpret_cast<const char*>(pattern),
                                       static_cast<std::size_t>(sqlite3_value_bytes(values[0])));
    const std::string_view valueText(reinterpret_cast<const char*>(text),
                                     static_cast<std::size_t>(sqlite3_value_bytes(values[1])));
    sqlite3_result_int(context, JetLike::matches(valueText, patternText) ? 1 : 0);
}

}  // namespace

bool JetLike::matches(std::string_view text, std::string_view pattern)
{
    return matchFrom(codePoints(text), 0, codePoints(pattern), 0);
}

int JetLike::install(sqlite3* db)
{
    // like(X, Y) is called for "Y LIKE X": the pattern comes first.
    return sqlite3_create_function(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr,
                                   nullptr);
}

}  // namespace zt
