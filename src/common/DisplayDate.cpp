/*
 * Turns SQL-style date-time text into day.month.year form by parsing it into DateParts and putting
 * the pieces back in that order; both public functions return any text parse rejects unchanged.
 */
#include "common/DisplayDate.h"

#include <optional>

namespace zt {
namespace {

// Year, month and day keep their digits and leading zeros; hour is numeric so it prints without
// one ("09" gives 9); minute and second default to "00" for a bare date.
struct DateParts {
    std::string year, month, day;
    int hour = 0;
    std::string minute = "00", second = "00";
};

// A range running past the end of text is false, not an out-of-range read.
bool digitsAt(const std::string& text, std::size_t from, std::size_t count)
{
    if (from + count > text.size())
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Accepts nothing after the seconds, or a dot followed only by one or more digits: ".5" passes,
// "." and ".5Z" fail.
bool fractionOnly(const std::string& text, std::size_t from)
{
    if (from == text.size())
        return true;
    return text[from] == '.' && from + 1 < text.size() && digitsAt(text, from + 1, text.size() - from - 1);
}

std::optional<DateParts> parse(const std::string& text)
{
    if (!digitsAt(text, 0, 4) || text.size() < 10 || text[4] != '-' || !digitsAt(text, 5, 2) || text[7] != '-' ||
        !digitsAt(text, 8, 2))
        return std::nullopt;
    DateParts parts{text.substr(0, 4), text.substr(5, 2), text.substr(8, 2)};
    if (text.size() == 10)
        return parts;
    if (text.size() < 19 || (text[10] != ' ' && text[10] != 'T') || !digitsAt(text, 11, 2) || text[13] != ':' ||
        !digitsAt(text, 14, 2) || text[16] != ':' || !digitsAt(text, 17, 2) || !fractionOnly(text, 19))
        return std::nullopt;
    // Two digits were checked, so stoi cannot throw here.
    parts.hour = std::stoi(text.substr(11, 2));
    parts.minute = text.substr(14, 2);
    parts.second = text.substr(17, 2);
    return parts;
}

std::string dayText(const DateParts& parts)
{
    return parts.day + "." + parts.month + "." + parts.year;
}

}  // namespace

std::string displayDateTime(const std::string& sqlText)
{
    const auto parts = parse(sqlText);
    if (!parts)
        return sqlText;
    // "2014-12-22 00:00:00" gives "22.12.2014"; "2014-12-22 09:05:00" gives "22.12.2014 9:05:00".
    // A fraction is dropped, so "00:00:00.5" also shows the date alone.
    if (parts->hour == 0 && parts->minute == "00" && parts->second == "00")
        return dayText(*parts);
    return dayText(*parts) + " " + std::to_string(parts->hour) + ":" + parts->minute + ":" + parts->second;
}

std::string displayDate(const std::string& sqlText)
{
    const auto parts = parse(sqlText);
    return parts ? dayText(*parts) : sqlText;
}

}  // namespace zt
