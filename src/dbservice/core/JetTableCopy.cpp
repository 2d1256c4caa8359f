/*
 * Receives a Jet table's column names and then its rows, maps each file column by position to a
 * known column of the local table, and inserts the converted values through the TableLoader.
 * columns() must come first. It fills byPosition_ and width_, calls onColumns_ so the caller can
 * create the table, and prepares one INSERT that names only the carried-over columns. row() then
 * checks each row's width against that header, converts only the mapped positions in header order,
 * and reports every row through onRow_.
 */
#include "dbservice/core/JetTableCopy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zt {
namespace {

// Accepts the text only when from_chars consumes all of it as a signed 64-bit integer, so "12"
// gives 12, while "12.0", " 12", "" and an out-of-range value fail.
bool wholeNumber(const std::string& text, std::int64_t& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// Plain decimal, with a comma as the separator too (a reader in a Russian locale writes one).
bool realNumber(std::string text, double& number)
{
    // Commas become dots first, so "3,5" parses as 3.5. strtod must stop exactly at the end and
    // the result must be finite, so "3.5x", "", "inf" and "nan" are all refused.
    for (char& c : text)
        if (c == ',')
            c = '.';
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(number);
}

// An exact integer is tried first, then a real. A whole real such as "7,0" becomes 7, and "7.25"
// stays a double. The 9e18 bound keeps the cast under the int64 limit of about 9.22e18, so "1e19"
// stays a double.
LoadValue integer(const std::string& text)
{
    std::int64_t whole = 0;
    if (wholeNumber(text, whole))
        return whole;
    double real = 0;
    if (realNumber(text, real))
        return real == std::floor(real) && std::fabs(real) < 9e18 ? LoadValue(static_cast<std::int64_t>(real))
                                                                 : LoadValue(real);
    return text;  // kept as it came rather than lost
}

// Only these three spellings of each word match. Any other text is read as a number where nonzero
// means 1, so "-1" gives 1 and "0,0" gives 0. Text that is neither is passed on unchanged.
LoadValue yesNo(const std::string& text)
{
    if (text == "TRUE" || text == "True" || text == "true")
        return std::int64_t{1};
    if (text == "FALSE" || text == "False" || text == "false")
        return std::int64_t{0};
    double real = 0;
    if (realNumber(text, real))
        return std::int64_t{real != 0 ? 1 : 0};
    return text;
}

}  // namespace

JetTableCopy::JetTableCopy(const LocalTable& table, TableLoader& loader,
                           std::function<void(const JetTableCopy&)> onColumns, std::function<void()> onRow)
    : table_(table), loader_(loader), onColumns_(std::move(onColumns)), onRow_(std::move(onRow))
{
}

// A missing value becomes monostate, which is NULL in the load. Moment and text values are handed
// on with std::move, so the caller should not rely on its string after the call.
LoadValue JetTableCopy::convert(LocalColumnKind kind, std::optional<std::string>& value)
{
    if (!value)
        return std::monostate{};
    switch (kind) {
    case LocalColumnKind::Integer: return integer(*value);
    case LocalColumnKind::Bit: return yesNo(*value);
    case LocalColumnKind::Moment:
    case LocalColumnKind::Text: break;
    }
    return std::move(*value);
}

void JetTableCopy::columns(const std::vector<std::string>& names)
{
    width_ = names.size();
    std::string list;
    std::string marks;
    for (const auto& name : names) {
        const LocalColumn* known = table_.column(name);
        // A name whose column was already matched earlier in the header is treated like an unknown
        // one, so a repeated column in the file cannot put the same target column into the INSERT
        // twice.
        const bool twice = known && std::find(byPosition_.begin(), byPosition_.end(), known) != byPosition_.end();
        if (!known || twice) {
            unknownColumns_.push_back(name);
            // The null slot keeps byPosition_ aligned with the file's field positions, because
            // row() indexes it by field number.
            byPosition_.push_back(nullptr);
            continue;
        }
        byPosition_.push_back(known);
        // For two known columns Id and Name, list becomes "Id, Name" and marks becomes "?, ?", one
        // mark per carried-over column.
        list += (list.empty() ? "" : ", ") + known->name;  // the program's spelling, never the file's
        marks += marks.empty() ? "?" : ", ?";
    }
    columnsSeen_ = true;
    // onColumns_ runs before prepare, and it runs even when no column is known. If it throws,
    // nothing is prepared.
    onColumns_(*this);
    // With no known column no statement is prepared, and row() then never inserts because values_
    // stays empty.
    if (list.empty())
        return;
    loader_.prepare("INSERT INTO " + table_.name + " (" + list + ") VALUES (" + marks + ")");
}

bool JetTableCopy::has(const std::string& column) const
{
    return std::any_of(byPosition_.begin(), byPosition_.end(),
                       [&](const LocalColumn* known) { return known && known->name == column; });
}

void JetTableCopy::row(JetRow& values)
{
    // A row whose field count differs from the header's is refused with both a user message and a
    // technical one, for example "4 fields for 5 columns".
    if (values.size() != width_)
        throw JetReadError("строка таблицы " + table_.name + " прочитана не полностью: файл повреждён",
                           "mdb-export: " + std::to_string(values.size()) + " fields for " +
                               std::to_string(width_) + " columns in " + table_.name);
    // values_ is reused between rows and cleared here, so only this row's values are bound, one
    // for each ? in the prepared statement.
    values_.clear();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (byPosition_[i])
            values_.push_back(convert(byPosition_[i]->kind, values[i]));
    if (!values_.empty())
        loader_.insert(values_);
    // Every row read is counted, including rows from which no column was carried over.
    ++rows_;
    onRow_();
}

}  // namespace zt
