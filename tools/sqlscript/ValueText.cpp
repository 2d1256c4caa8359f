/*
 * Formats int, float, datetime and bit values as fixed texts with the standard library; each
 * function stands alone.
 */
#include "sqlscript/ValueText.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace zt::sqlscript {

std::string integerText(std::int64_t value)
{
    return std::to_string(value);
}

std::string floatText(double value)
{
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string dateTimeText(const SqlDateTime& value)
{
    std::array<char, 32> buffer{};
    int length = std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d %02d:%02d:%02d", value.year,
                               value.month, value.day, value.hour, value.minute, value.second);
    // A zero millisecond part is left out and any other is zero-padded to three digits, so 500 ms
    // prints ".500", never ".5".
    if (value.millisecond != 0)
        length += std::snprintf(buffer.data() + length, buffer.size() - static_cast<std::size_t>(length), ".%03d",
                                value.millisecond);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string bitText(bool value)
{
    return value ? "1" : "0";
}

}  // namespace zt::sqlscript
