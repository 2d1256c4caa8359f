#pragma once
// Character (code point) arithmetic on UTF-8 text, for rules stated in characters.

#include <string>
#include <string_view>

namespace zt {

class Utf8 {
public:
    static std::size_t length(std::string_view text);
    // The text without its first count characters (empty when it has fewer).
    static std::string dropCharacters(std::string_view text, std::size_t count);
    // True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
    static bool isValid(std::string_view bytes);
    // The first count characters.
    static std::string left(std::string_view text, std::size_t count);
    // The text with Latin and Cyrillic capitals made small (Ё too), for comparing names
    // regardless of case as the server's Cyrillic collation does. Other characters stay.
    static std::string foldCase(std::string_view text);
};

}  // namespace zt
