#pragma once
// The condition lines that keep the records of a range of whole days: from the start of the
// first day up to, but not including, the start of the day after the last one. So a record
// stamped at midnight of the first day or in the last second (or its fraction) of the last
// day is inside the range.

#include <chrono>
#include <string>

namespace zt {

struct DayRange {
    std::chrono::year_month_day first;
    std::chrono::year_month_day last;
};

class DayRangeCondition {
public:
    // "WHERE     (<column> >= CONVERT(DATETIME, '<first> 00:00:00', 102))"
    static std::string whereLine(const std::string& column, const DayRange& range);
    // a tab + " and     (<column> < CONVERT(DATETIME, '<day after last> 00:00:00', 102))"
    static std::string andLine(const std::string& column, const DayRange& range);
    // A day as "YYYY-MM-DD".
    static std::string isoDay(const std::chrono::year_month_day& day);
};

}  // namespace zt
