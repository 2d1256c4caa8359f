#pragma once
// The event log viewer without the window: the statement that lists the branch's entries
// of the central [Log] table for a range of days, its rows, and the text the copy menu
// puts on the clipboard.
//
// The range covers the chosen days whole: from midnight of the first day up to, but not
// including, midnight after the last day. Entries written at 00:00:00 of the first day or
// in the last second of the last day (fractions of a second included) are listed.

#include <chrono>
#include <string>
#include <vector>

namespace zt {

class SqlClient;
struct SqlResult;

struct EventLogEntry {
    std::string date;     // LogDate
    std::string text;     // LogText
    std::string program;  // Program
    bool operator==(const EventLogEntry&) const = default;
};

class EventLogViewer {
public:
    // Grid columns in order, with their widths in pixels.
    struct Column {
        const char* caption;
        int width;
    };
    static constexpr Column Columns[3] = {{"Программа", 150}, {"Дата", 125}, {"Действие", 550}};

    // "YYYY-MM-DD".
    static std::string dateText(std::chrono::year_month_day day);
    // The seven-line statement. Throws SqlInputError when the branch number is not a number.
    static std::string statement(std::chrono::year_month_day from, std::chrono::year_month_day to,
                                 const std::string& filialId);
    static std::vector<EventLogEntry> fromResult(const SqlResult& result);
    // Runs the statement on the central connection string. Throws SqlError (or
    // SqlInputError) on failure, and without a central connection (local mode).
    static std::vector<EventLogEntry> load(SqlClient& sql, const std::string& centralConnection,
                                           std::chrono::year_month_day from, std::chrono::year_month_day to,
                                           const std::string& filialId);

    // One copied line: "В " + date + " " + action.
    static std::string copyLine(const EventLogEntry& entry);
    // The copied lines joined with line ends, as the clipboard receives them.
    static std::string copyText(const std::vector<EventLogEntry>& entries);
};

}  // namespace zt
