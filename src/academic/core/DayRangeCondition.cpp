/*
 * Builds the two condition lines of a day range as text, each day written by isoDay; andLine moves
 * one day past the last day so that the upper bound is exclusive.
 */
#include "academic/core/DayRangeCondition.h"

#include <cstdio>

namespace zt {

std::string DayRangeCondition::isoDay(const std::chrono::year_month_day& day)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string DayRangeCondition::whereLine(const std::string& column, const DayRange& range)
{
    return "WHERE     (" + column + " >= CONVERT(DATETIME, '" + isoDay(range.first) + " 00:00:00', 102))";
}

std::string DayRangeCondition::andLine(const std::string& column, const DayRange& range)
{
    // Going through sys_days carries over month and year ends: a last day of 2008-12-31 gives
    // 2009-01-01.
    const std::chrono::year_month_day next{std::chrono::sys_days(range.last) + std::chrono::days(1)};
    return "\t and     (" + column + " < CONVERT(DATETIME, '" + isoDay(next) + " 00:00:00', 102))";
}

}  // namespace zt
