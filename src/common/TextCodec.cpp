/*
 * Converts between UTF-8 and the single-byte code pages CP1251 and CP866. Decoding a code page
 * goes through iconv via convert. Encoding decodes each UTF-8 character with decodeAt and looks up
 * its byte in a SingleByteCode table. Each table is filled once, by running every upper-half byte
 * through convert. Characters a code page lacks become '?' or the caller's replacement, and each
 * malformed UTF-8 sequence becomes one '?'.
 */
#include "common/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <unordered_map>

namespace zt {
namespace {

// Lead 0xF0 and up gives 4, 0xE0 up gives 3, 0xC0 up gives 2, and anything else, stray
// continuation bytes 0x80..0xBF included, gives 1; leads above 0xF4 still give 4, so decodeAt
// rejects them separately.
std::size_t utf8SequenceLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

struct Utf8Character {
    char32_t point = 0;
    std::size_t length = 1;
    bool valid = false;
};

// One character at the given place; a bad sequence is reported as not valid, with the
// length its lead byte announces (at most what is left), as iconv skips it.
Utf8Character decodeAt(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    Utf8Character character;
    // Clipping to what remains keeps the caller's advance inside the text: a lone 0xE2 as the last
    // byte gives length 1, not 3.
    character.length = std::min(utf8SequenceLength(lead), text.size() - at);
    if (lead < 0x80) {
        character.point = lead;
        character.valid = true;
        return character;
    }
    const std::size_t length = utf8SequenceLength(lead);
    // Leads 0xC0 and 0xC1 can only start overlong forms and leads above 0xF4 exceed U+10FFFF, so
    // they fail here, as does a sequence cut short by the end of the text.
    if (lead < 0xC2 || lead > 0xF4 || character.length < length)
        return character;
    char32_t point = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return character;
        point = (point << 6) | (next & 0x3F);
    }
    // Smallest point each length may carry: E0 81 81 decodes to 0x41, below 0x800, and is rejected
    // as overlong; surrogates and points past U+10FFFF fail the same way.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return character;
    character.point = point;
    character.valid = true;
    return character;
}

// Converts with iconv; an input sequence the target cannot hold becomes '?'.
std::string convert(const char* to, const char* from, std::string_view input)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("No converter from ") + from + " to " + to);
    std::string out;
    // Four output bytes per input byte plus slack covers most conversions without a resize; E2BIG
    // below doubles the buffer when it does not.
    out.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            // The written offset is kept because resize may move the buffer and leave outPtr
            // dangling.
            size_t used = static_cast<size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: replace one input character and go on.
        if (outLeft == 0)
            continue;
        *outPtr++ = '?';
        --outLeft;
        // For UTF-8 input the whole bad sequence is skipped by its lead length, clipped to what is
        // left; other source encodings skip one byte.
        size_t skip = 1;
        if (std::string_view(from) == "UTF-8") {
            skip = utf8SequenceLength(static_cast<unsigned char>(*in));
            if (skip > inLeft)
                skip = inLeft;
        }
        in += skip;
        inLeft -= skip;
    }
    out.resize(static_cast<size_t>(outPtr - out.data()));
    iconv_close(cd);
    return out;
}


// The upper half of a single-byte code page, read once from iconv, so that writing text
// into it is one table look-up per character (converting character by character through
// iconv costs seconds per megabyte of text the code page lacks).
class SingleByteCode {
public:
    // Both tables are built on the first call, whichever name is asked for; any name other than
    // "CP866" gets the CP1251 table.
    static const SingleByteCode& of(const char* name)
    {
        static const SingleByteCode cp1251("CP1251");
        static const SingleByteCode cp866("CP866");
        return std::string_view(name) == "CP866" ? cp866 : cp1251;
    }

    // The byte of a code point, or none when the code page lacks it.
    std::optional<char> encode(char32_t point) const
    {
        if (point < 0x80)
            return static_cast<char>(point);
        const auto found = upper_.find(point);
        if (found == upper_.end())
            return std::nullopt;
        return found->second;
    }

private:
    explicit SingleByteCode(const char* name)
    {
        // Each byte 0x80..0xFF is converted alone; one iconv cannot map comes back as "?" and is
        // left out, and only a byte yielding exactly one valid character is stored. If two bytes
        // give one character, emplace keeps the lower byte.
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char single = static_cast<char>(byte);
            const std::string utf8 = convert("UTF-8", name, std::string_view(&single, 1));
            if (utf8 == "?")
                continue;
            std::size_t at = 0;
            const auto decoded = decodeAt(utf8, at);
            if (decoded.valid && decoded.length == utf8.size())
                upper_.emplace(decoded.point, single);
        }
    }

    std::unordered_map<char32_t, char> upper_;
};

std::string encodeSingleByte(const SingleByteCode& code, std::string_view text,
                             const std::function<std::string(char32_t)>& replace)
{
    std::string out;
    out.reserve(text.size());
    // at advances by the decoded length, never less than 1, so each bad sequence yields exactly
    // one '?' and the loop always ends.
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = decodeAt(text, at);
        at += character.length;
        if (character.valid) {
            if (const auto byte = code.encode(character.point)) {
                out.push_back(*byte);
                continue;
            }
            // An empty std::function, as the overloads without a replacer pass, falls through to
            // '?'.
            if (replace) {
                out += replace(character.point);
                continue;
            }
        }
        out.push_back('?');
    }
    return out;
}

}  // namespace

std::optional<std::string> TextCodec::firstOutsideCp1251(std::string_view text)
{
    const SingleByteCode& code = SingleByteCode::of("CP1251");
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = decodeAt(text, at);
        // Uses the same decodeAt lengths as encodeSingleByte, so the returned piece is exactly
        // what utf8ToCp1251 would turn into '?' or a replacement.
        if (!character.valid || !code.encode(character.point))
            return std::string(text.substr(at, character.length));
        at += character.length;
    }
    return std::nullopt;
}

std::string TextCodec::utf8ToCp1251(std::string_view text, const std::function<std::string(char32_t)>& replace)
{
    return encodeSingleByte(SingleByteCode::of("CP1251"), text, replace);
}

// Decoding runs through iconv, not the table, so a byte iconv cannot map becomes '?' by convert's
// rule.
std::string TextCodec::cp1251ToUtf8(std::string_view bytes) { return convert("UTF-8", "CP1251", bytes); }
std::string TextCodec::utf8ToCp1251(std::string_view text)
{
    return encodeSingleByte(SingleByteCode::of("CP1251"), text, nullptr);
}

std::string TextCodec::utf8ToCp866(std::string_view text)
{
    return encodeSingleByte(SingleByteCode::of("CP866"), text, nullptr);
}
std::string TextCodec::cp866ToUtf8(std::string_view bytes) { return convert("UTF-8", "CP866", bytes); }

}  // namespace zt
