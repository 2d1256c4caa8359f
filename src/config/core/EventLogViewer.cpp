/*
 * Builds and runs the query that lists one branch's central log entries for a range of whole days,
 * and turns the rows into entries and clipboard text. load builds the statement, refuses an empty
 * connection string, runs the query and passes the result to fromResult. copyText joins copyLine
 * over the entries.
 */
#include "config/core/EventLogViewer.h"

#include <cstdio>

#include "common/DisplayDate.h"
#include "common/SqlText.h"
#include "platform/SqlClient.h"

namespace zt {

std::string EventLogViewer::dateText(std::chrono::year_month_day day)
{
    char text[16];
    // The month and day are cast to unsigned to match %02u, and the year to int to match %04d.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string EventLogViewer::statement(std::chrono::year_month_day from, std::chrono::year_month_day to,
                                      const std::string& filialId)
{
    // The upper bound is midnight after the last day, compared strictly, so that no
    // fraction of the last second is lost; the lower bound includes midnight itself.
    const std::chrono::year_month_day after{std::chrono::sys_days{to} + std::chrono::days{1}};
    // Adding the day through sys_days handles rollover: the last day of a month gives the first of
    // the next, and the last of December gives the first of the next year.
    return SqlText::joinLines({
        "Use ZarvelToolKit",
        "SELECT     [Log].LogDate AS Дата, [Log].LogText AS Событие, [Log].Program AS Программа",
        "FROM         [Log]",
        "WHERE     (LogDate >= CONVERT(DATETIME, '" + SqlText::inLiteral(dateText(from) + " 00:00:00") + "', 102))",
        "\t and     (LogDate < CONVERT(DATETIME, '" + SqlText::inLiteral(dateText(after) + " 00:00:00") + "', 102))",
        "\t and     (FilialID = " + SqlText::integer(filialId) + ")",
        "ORDER BY [Log].ID",
    });
}

std::vector<EventLogEntry> EventLogViewer::fromResult(const SqlResult& result)
{
    std::vector<EventLogEntry> entries;
    entries.reserve(result.rows.size());
    for (const SqlRow& row : result.rows) {
        // A short row aborts the whole load instead of giving partial entries.
        if (row.size() < 3)
            throw SqlError("Журнал событий вернул меньше трёх столбцов");
        // Cells are taken by position, matching the SELECT order of date, text and program; the
        // date is reformatted by displayDateTime.
        entries.push_back({displayDateTime(row[0].text()), row[1].text(), row[2].text()});
    }
    return entries;
}

std::vector<EventLogEntry> EventLogViewer::load(SqlClient& sql, const std::string& centralConnection,
                                                std::chrono::year_month_day from, std::chrono::year_month_day to,
                                                const std::string& filialId)
{
    // The statement is built before the connection check, so a non-numeric branch number throws
    // SqlInputError even in local mode.
    const std::string text = statement(from, to, filialId);
    if (centralConnection.empty())
        throw SqlError("Нет подключения к центральному серверу: программа работает в локальном режиме.");
    return fromResult(sql.open(centralConnection, text));
}

std::string EventLogViewer::copyLine(const EventLogEntry& entry)
{
    return "В " + entry.date + " " + entry.text;
}

std::string EventLogViewer::copyText(const std::vector<EventLogEntry>& entries)
{
    std::string text;
    // Every line ends with "\n", the last one included; no entries give an empty string.
    for (const auto& entry : entries)
        text += copyLine(entry) + "\n";
    return text;
}

}  // namespace zt
