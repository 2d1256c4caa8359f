/*
 * Converts SQL Server datetime values between text, calendar fields and the wire form of days
 * since 1900-01-01 plus 1/300-second ticks since midnight. parse checks a fixed-position layout
 * and the calendar, toTicks rounds milliseconds onto the tick grid, and fromTicks turns ticks back
 * into milliseconds, so a round trip yields the value the server holds.
 */
#include "sqlscript/SqlDateTime.h"

#include <chrono>

namespace zt::sqlscript {

namespace {

constexpr std::uint32_t kTicksPerSecond = 300;
// 300 ticks a second times 86,400 seconds gives 25,920,000 ticks a day; toTicks never returns this
// many or more.
constexpr std::uint32_t kTicksPerDay = kTicksPerSecond * 24 * 60 * 60;

// Reads exactly `width` decimal digits at `pos`.
std::optional<int> digitsAt(std::string_view text, std::size_t pos, std::size_t width)
{
    if (pos + width > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool separatorAt(std::string_view text, std::size_t pos, char expected)
{
    return pos < text.size() && text[pos] == expected;
}

std::optional<int> parseFraction(std::string_view fraction)
{
    if (fraction.empty() || fraction.size() > 3)
        return std::nullopt;
    auto value = digitsAt(fraction, 0, fraction.size());
    if (!value)
        return std::nullopt;
    // Scales the digits up to milliseconds by place value: "5" becomes 500, "05" becomes 50, "005"
    // stays 5.
    for (std::size_t width = fraction.size(); width < 3; ++width)
        *value *= 10;
    return value;
}

std::chrono::sys_days epoch1900()
{
    using namespace std::chrono;
    return sys_days{year{1900} / January / 1};
}

}  // namespace

std::optional<SqlDateTime> SqlDateTime::parse(std::string_view text)
{
    // YYYY-MM-DD HH:MM:SS[.f[f[f]]]
    SqlDateTime value;
    auto year = digitsAt(text, 0, 4);
    auto month = digitsAt(text, 5, 2);
    auto day = digitsAt(text, 8, 2);
    auto hour = digitsAt(text, 11, 2);
    auto minute = digitsAt(text, 14, 2);
    auto second = digitsAt(text, 17, 2);
    // Fields and separators sit at fixed offsets, so each field must be zero-padded: in "2024-1-05
    // ..." the month reads "1-" and fails.
    if (!year || !month || !day || !hour || !minute || !second || !separatorAt(text, 4, '-') ||
        !separatorAt(text, 7, '-') || !separatorAt(text, 10, ' ') || !separatorAt(text, 13, ':') ||
        !separatorAt(text, 16, ':'))
        return std::nullopt;
    // Anything after the seconds must be a dot and one to three digits; a lone trailing dot or a
    // fourth digit gives none.
    if (text.size() > 19) {
        if (text[19] != '.')
            return std::nullopt;
        auto millisecond = parseFraction(text.substr(20));
        if (!millisecond)
            return std::nullopt;
        value.millisecond = *millisecond;
    }
    const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // ok() rejects dates such as 2023-02-29; four digits already cap the year at 9999, and years
    // before 1753 are refused.
    if (!date.ok() || *year < 1753 || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    value.year = *year;
    value.month = *month;
    value.day = *day;
    value.hour = *hour;
    value.minute = *minute;
    value.second = *second;
    return value;
}

SqlDateTime::Ticks SqlDateTime::toTicks() const
{
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month(static_cast<unsigned>(month)) /
                        std::chrono::day(static_cast<unsigned>(day))};
    auto days = static_cast<std::int32_t>((date - epoch1900()).count());
    const std::uint64_t milliseconds =
        ((static_cast<std::uint64_t>(hour) * 60 + static_cast<std::uint64_t>(minute)) * 60 +
         static_cast<std::uint64_t>(second)) * 1000 + static_cast<std::uint64_t>(millisecond);
    // Adding 500 before dividing rounds to the nearest tick: 1.005 s is 1005 ms, and (301500 +
    // 500) / 1000 = 302 ticks.
    auto ticks = static_cast<std::uint32_t>((milliseconds * kTicksPerSecond + 500) / 1000);
    // Only 23:59:59.999 rounds up to a whole day: 86399999 ms gives (25919999700 + 500) / 1000 =
    // 25920000 ticks, carried as tick 0 of the next day.
    if (ticks >= kTicksPerDay) {
        ticks -= kTicksPerDay;
        ++days;
    }
    return {days, ticks};
}

SqlDateTime SqlDateTime::fromTicks(Ticks ticks)
{
    using namespace std::chrono;
    const year_month_day date{epoch1900() + std::chrono::days{ticks.days}};
    const std::uint32_t seconds = ticks.ticks / kTicksPerSecond;
    SqlDateTime value;
    value.year = static_cast<int>(date.year());
    value.month = static_cast<int>(static_cast<unsigned>(date.month()));
    value.day = static_cast<int>(static_cast<unsigned>(date.day()));
    value.hour = static_cast<int>(seconds / 3600);
    value.minute = static_cast<int>(seconds / 60 % 60);
    value.second = static_cast<int>(seconds % 60);
    // Adding 150, half a 300-tick second, before dividing rounds to whole milliseconds: 1 tick
    // gives 1150 / 300 = 3, 2 ticks give 2150 / 300 = 7.
    value.millisecond = static_cast<int>(((ticks.ticks % kTicksPerSecond) * 1000 + 150) / kTicksPerSecond);
    return value;
}

}  // namespace zt::sqlscript
