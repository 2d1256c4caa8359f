#pragma once
// Letter-case-insensitive comparison of ASCII names (database and column names).

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zt::sqlscript {

inline bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace zt::sqlscript
