/*
 * Treats UTF-8 text as a run of characters by counting bytes that are not continuation bytes
 * (10xxxxxx). length, left and dropCharacters share this rule through offsetOf, so malformed input
 * is still split without error, with stray bytes counting as characters. isValid is the strict
 * check. foldCase lowers ASCII and two-byte Cyrillic capitals in place.
 */
#include "common/Utf8.h"

#include <cstdint>

namespace zt {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the character with the given index, or text.size().
std::size_t offsetOf(std::string_view text, std::size_t index)
{
    std::size_t pos = 0;
    // Each step passes one lead byte and the continuation bytes after it: for "Ёж" (D0 81 D0 B6),
    // index 1 gives offset 2, and an index past the end stops at text.size().
    for (std::size_t seen = 0; pos < text.size() && seen < index; ++seen) {
        ++pos;
        while (pos < text.size() && isContinuation(text[pos]))
            ++pos;
    }
    return pos;
}

}  // namespace

std::size_t Utf8::length(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text)
        if (!isContinuation(c))
            ++count;
    return count;
}

std::string Utf8::dropCharacters(std::string_view text, std::size_t count)
{
    return std::string(text.substr(offsetOf(text, count)));
}

std::string Utf8::left(std::string_view text, std::size_t count)
{
    return std::string(text.substr(0, offsetOf(text, count)));
}

bool Utf8::isValid(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, which must lie inside the bytes.
        if (i + extra >= bytes.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if (!isContinuation(bytes[i + k]))
                return false;
            code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        // Two-byte overlongs are already excluded by refusing leads 0xC0 and 0xC1.
        const bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::string Utf8::foldCase(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + ('a' - 'A'));
        } else if ((c == 0xD0 || c == 0xD1) && i + 1 < out.size() && isContinuation(out[i + 1])) {
            // U+0400..U+047F: two bytes D0/D1 xx.
            const std::uint32_t code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(out[i + 1]) & 0x3Fu);
            // The shift can change the lead byte: Ё U+0401 (D0 81) becomes U+0451 (D1 91), and Р
            // U+0420 (D0 A0) becomes U+0440 (D1 80).
            std::uint32_t lower = code;
            if (code >= 0x410 && code <= 0x42F)
                lower = code + 0x20;  // А..Я
            else if (code >= 0x400 && code <= 0x40F)
                lower = code + 0x50;  // Ѐ..Џ, Ё among them
            if (lower != code) {
                out[i] = static_cast<char>(0xC0 | (lower >> 6));
                out[i + 1] = static_cast<char>(0x80 | (lower & 0x3F));
            }
            // Both forms are two bytes, so the text keeps its length; skipping the second byte
            // keeps it from being read as a lead.
            ++i;
        }
    }
    return out;
}

}  // namespace zt
