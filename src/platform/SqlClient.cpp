/*
 * Turns SqlValue texts into numbers only when the whole text parses, and finds result fields by
 * column name without regard to case.
 */
#include "platform/SqlClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zt {

const std::string& SqlValue::text() const
{
    // Static, so the reference returned for NULL stays valid after the call.
    static const std::string empty;
    return text_ ? *text_ : empty;
}

std::int64_t SqlValue::toInt() const
{
    if (!text_)
        throw SqlError("The field is NULL where a number was expected");
    std::int64_t value = 0;
    const auto* begin = text_->data();
    const auto* end = begin + text_->size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Anything after the digits fails: "12abc" stops at 'a', and a value beyond int64 gives
    // result_out_of_range.
    if (ec != std::errc() || ptr != end)
        throw SqlError("The field value '" + *text_ + "' is not an integer");
    return value;
}

double SqlValue::toDouble() const
{
    if (!text_)
        throw SqlError("The field is NULL where a number was expected");
    try {
        std::size_t used = 0;
        double value = std::stod(*text_, &used);
        // stod throws, and is caught here, when there are no digits or the value is out of range;
        // "1.5x" uses 3 of its 4 characters and falls through to the same SqlError.
        if (used == text_->size())
            return value;
    } catch (const std::exception&) {
    }
    throw SqlError("The field value '" + *text_ + "' is not a number");
}

static bool equalsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int SqlResult::columnIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (equalsNoCase(columns[i], name))
            return static_cast<int>(i);
    return -1;
}

const SqlValue& SqlResult::field(std::size_t row, const std::string& column) const
{
    int index = columnIndex(column);
    if (index < 0)
        throw SqlError("The result has no column " + column);
    // A row index past the end, or a row shorter than the columns, throws std::out_of_range from
    // at(), not SqlError.
    return rows.at(row).at(static_cast<std::size_t>(index));
}

}  // namespace zt
