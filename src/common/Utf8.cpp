#include "common/Utf8.h"

namespace zt {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the character with the given index, or text.size().
std::size_t offsetOf(std::string_view text, std::size_t index)
{
    std::size_t pos = 0;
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

}  // namespace zt
