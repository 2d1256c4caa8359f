/*
 * Converts between UTF-8 and UTF-16 by way of whole code points. Each direction decodes one code
 * point, putting U+FFFD in place of anything malformed, and re-encodes it with appendUtf16 or
 * appendUtf8.
 */
#include "common/Utf16.h"

namespace zt {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving high 0xD800
// + 0x3D = 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
void appendUtf16(std::u16string& out, char32_t code)
{
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `pos`, advancing it; malformed input yields U+FFFD and
// clears `valid`.
char32_t decodeUtf8(std::string_view text, std::size_t& pos, bool& valid)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    struct Sequence {
        int extra;
        char32_t code;
        char32_t minimum;
    };
    Sequence sequence{};
    // Stray continuation bytes and leads 0xF8 and above match no pattern and give U+FFFD after
    // consuming only that one byte.
    if ((lead & 0xE0) == 0xC0)
        sequence = {1, lead & 0x1Fu, 0x80};
    else if ((lead & 0xF0) == 0xE0)
        sequence = {2, lead & 0x0Fu, 0x800};
    else if ((lead & 0xF8) == 0xF0)
        sequence = {3, lead & 0x07u, 0x10000};
    else
        return valid = false, kReplacement;
    auto [extra, code, minimum] = sequence;
    for (int i = 0; i < extra; ++i) {
        // A missing or wrong continuation byte is not consumed, so the next call decodes it as a
        // fresh lead.
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80)
            return valid = false, kReplacement;
        code = (code << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    // Overlong forms such as C0 80 for U+0000, surrogates and points past U+10FFFF are rejected
    // after the whole sequence has been consumed.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return valid = false, kReplacement;
    return code;
}

}  // namespace

std::u16string Utf16::fromUtf8(std::string_view text, bool* valid)
{
    std::u16string out;
    out.reserve(text.size());
    bool allValid = true;
    std::size_t pos = 0;
    while (pos < text.size())
        appendUtf16(out, decodeUtf8(text, pos, allValid));
    if (valid)
        *valid = allValid;
    return out;
}

std::string Utf16::toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // A high surrogate combines only with a low one right after it; any other surrogate unit
        // on its own gives U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace zt
