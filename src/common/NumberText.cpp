/*
 * Formats integers in groups of three digits parted by a no-break space, and byte counts with the
 * Russian unit form their last digits call for.
 */
#include "common/NumberText.h"

namespace zt {
namespace {

constexpr const char* Separator = "\xC2\xA0";  // no-break space

}  // namespace

std::string NumberText::grouped(std::int64_t value)
{
    const bool negative = value < 0;
    // The magnitude as unsigned, so the smallest int64 has one too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit with a multiple of three digits to its right: in
        // "1234567", before the 2 and the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += Separator;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string NumberText::bytes(std::int64_t value)
{
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::uint64_t lastTwo = magnitude % 100, last = magnitude % 10;
    // 11..14 take "байт" whatever their last digit: 3 gives "3 байта", 13 gives "13 байт", 23
    // gives "23 байта".
    const bool teen = lastTwo >= 11 && lastTwo <= 14;
    const char* unit = !teen && last >= 2 && last <= 4 ? "байта" : "байт";
    return grouped(value) + " " + unit;
}

}  // namespace zt
