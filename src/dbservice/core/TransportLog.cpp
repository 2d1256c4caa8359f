/*
 * Builds the SELECT and DELETE statements for the dbTransport Log table, turns each result row
 * into six display texts, and runs both statements on the branch's dbTransport connection. load
 * echoes the statement to the pane, opens it, converts it with fromResult, and reports success in
 * the pane and the event log. clear asks for confirmation before it executes the DELETE. Any
 * exception from the query or the conversion ends in an error box and a failed result (nullopt or
 * false) instead of propagating.
 */
#include "dbservice/core/TransportLog.h"

#include <exception>

#include "common/DisplayDate.h"
#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventLogViewer.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

// A NULL cell becomes the shared placeholder text, so the grid never shows a blank for a missing
// value.
std::string cellText(const SqlValue& value) { return value.isNull() ? TransportLog::Empty : value.text(); }

}  // namespace

TransportLog::TransportLog(AppContext& context, LogSink& pane) : context_(context), pane_(pane) {}

std::string TransportLog::statement(std::chrono::year_month_day from, std::chrono::year_month_day to, bool errorsOnly)
{
    // Going through sys_days makes the one-day step roll over month and year ends correctly, which
    // adding to the day field of a year_month_day would not.
    const std::chrono::year_month_day after{std::chrono::sys_days{to} + std::chrono::days{1}};
    std::string text = SqlText::joinLines({
        "Use dbTransport",
        "SELECT     EventTime, EventType, Caption, Message, FilialID, AppName",
        "FROM         [Log]",
        "WHERE     (EventTime >= CONVERT(DATETIME, '" + EventLogViewer::dateText(from) + " 00:00:00" + "'" + ", 102))",
        "\t and     (EventTime < CONVERT(DATETIME, '" + EventLogViewer::dateText(after) + " 00:00:00" + "'" + ", 102))",
    });
    // The error filter goes after both date conditions and before ORDER BY, so the statement stays
    // one WHERE clause joined by And. Type 2 is the same code that eventTypeText shows as an
    // error.
    if (errorsOnly)
        text += "\r\nAnd (EventType = 2)";
    // Sorted newest first by LogID rather than by EventTime, so rows with equal times still come
    // in reverse insertion order.
    return text + "\r\nORDER BY LogID DESC";
}

// There is no WHERE clause: the statement empties the whole Log table whatever range the window
// shows.
std::string TransportLog::clearStatement() { return SqlText::joinLines({"Use dbTransport", "DELETE", "FROM         [Log]"}); }

std::string TransportLog::eventTypeText(const std::string& eventType)
{
    if (eventType == "0")
        return "Инфо";
    if (eventType == "1")
        return "Внимание";
    if (eventType == "2")
        return "Ошибка";
    // An unknown code passes through unchanged, so a new event type still shows its number.
    return eventType;
}

std::vector<TransportLogRow> TransportLog::fromResult(const SqlResult& result)
{
    std::vector<TransportLogRow> rows;
    rows.reserve(result.rows.size());
    for (const SqlRow& record : result.rows) {
        // A single short row aborts the whole conversion, and load catches the SqlError and shows
        // it, so no partial list is returned.
        if (record.size() < 6)
            throw SqlError("Лог транспорта вернул меньше шести столбцов");
        TransportLogRow row;
        // Only the first six columns are copied; any extra columns are ignored.
        for (std::size_t column = 0; column < row.size(); ++column)
            row[column] = cellText(record[column]);
        // The type is translated from the raw value rather than from row[1], so a NULL type keeps
        // the placeholder instead of going through eventTypeText.
        if (!record[1].isNull())
            row[1] = eventTypeText(record[1].text());
        // The date is reformatted after the NULL handling, so displayDateTime receives the
        // placeholder text when EventTime is NULL.
        row[0] = displayDateTime(row[0]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> TransportLog::copyLines(const std::vector<TransportLogRow>& rows)
{
    std::vector<std::string> lines;
    lines.reserve(rows.size() * 3);
    for (const TransportLogRow& row : rows) {
        // Only the date and the caption (columns 0 and 2) and then the message are copied; event
        // type, branch ID and application are left out.
        lines.push_back("В " + row[0] + " при событии " + row[2] + ": ");
        lines.push_back(row[3]);
        lines.emplace_back();
    }
    return lines;
}

std::string TransportLog::connectionString() const { return ConnectionStrings::branch(context_.profile, "dbTransport"); }

std::optional<std::vector<TransportLogRow>> TransportLog::load(std::chrono::year_month_day from,
                                                               std::chrono::year_month_day to, bool errorsOnly)
{
    const std::string text = statement(from, to, errorsOnly);
    // The statement is written to the pane before it runs, so it is visible even when opening
    // fails.
    SqlEcho::write(pane_, context_.settings.showSqlQuery, text);
    std::vector<TransportLogRow> rows;
    try {
        rows = fromResult(context_.sql.open(connectionString(), text));
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
        return std::nullopt;
    }
    // An empty result still returns an engaged optional with no rows, which tells the caller the
    // query succeeded; only a failure gives nullopt.
    if (rows.empty()) {
        // The window says so whether or not only errors were asked for.
        pane_.addLine("Нет записей с ошибками");
        return rows;
    }
    context_.events.sendlog("Успешно получил лог транспорта");
    pane_.addLine("Лог выведен");
    return rows;
}

bool TransportLog::clear()
{
    // Declining the question returns false before any statement is built or echoed.
    if (!context_.dialogs.askYesNo("Подтверждение", DialogIcon::Question,
                                   {"Вы действительно хотите очистить лог транспорта в базе dbTransport?"}))
        return false;
    const std::string text = clearStatement();
    SqlEcho::write(pane_, context_.settings.showSqlQuery, text);
    try {
        context_.sql.execute(connectionString(), text);
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
        return false;
    }
    pane_.addLine("Лог успешно удален!");
    context_.events.sendlog("Успешно удалил лог транспорта");
    return true;
}

}  // namespace zt
