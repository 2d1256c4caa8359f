/*
 * Writes fetched numbers and timestamps as text. Numbers go through std::to_chars with no
 * precision given, whose output is the shortest that reads back to the same value; timestamps go
 * through snprintf.
 */
#include "platform/odbc/OdbcValueText.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace zt::odbc {

namespace {

template <typename Number>
std::string shortestText(Number value)
{
    // 64 characters are more than any int64, float or double needs, so the conversion does not run
    // out of room.
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)error;  // 64 characters hold every double
    return std::string(buffer.data(), end);
}

}  // namespace

std::string timestampText(const SQL_TIMESTAMP_STRUCT& value)
{
    std::array<char, 40> buffer{};
    // The year is printed with at least four digits, the other fields with two, giving "2024-03-05
    // 07:08:09" as the form.
    int length = std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02u %02u:%02u:%02u", static_cast<int>(value.year),
                               unsigned{value.month}, unsigned{value.day}, unsigned{value.hour},
                               unsigned{value.minute}, unsigned{value.second});
    // ODBC gives the fraction in nanoseconds; dividing by 1000000 keeps whole milliseconds:
    // 123456789 gives ".123", while 500000 gives 0 and no suffix.
    unsigned milliseconds = static_cast<unsigned>(value.fraction / 1000000U);
    if (milliseconds != 0)
        length += std::snprintf(buffer.data() + length, buffer.size() - static_cast<std::size_t>(length), ".%03u",
                                milliseconds);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string integerText(std::int64_t value)
{
    return shortestText(value);
}

std::string doubleText(double value)
{
    return shortestText(value);
}

std::string floatText(float value)
{
    return shortestText(value);
}

}  // namespace zt::odbc
