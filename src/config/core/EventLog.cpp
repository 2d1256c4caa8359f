/*
 * Writes each event entry to the table chosen by the session's operating mode and then, when
 * saveLogAction is set, to a text file. sendlog takes one clock stamp for the local insert and the
 * file line; the central insert lets the server date the entry. writeLocal and writeCentral build
 * their statement from the static line builders, join the lines with CRLF and execute it. A
 * failure is shown in a dialog and returns false, and only an entry that was written goes on to
 * the file.
 */
#include "config/core/EventLog.h"

#include <cstdio>
#include <exception>

#include "common/SqlText.h"
#include "common/TextFile.h"
#include "config/core/AppContext.h"
#include "config/core/LocalBaseConnection.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// Indents the column-list line so the multi-line statement stays aligned in the pane.
const std::string ColumnIndent(22, ' ');

// Puts CRLF between lines and none after the last one; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

}  // namespace

EventLog::EventLog(AppContext& context, LogSink& localBasePane) : context_(context), localBasePane_(localBasePane)
{
}

std::string EventLog::programText() const
{
    return std::string(ApplicationTitle) + " ver. " + context_.session.programVersion;
}

std::string EventLog::stamp(const LocalDateTime& t)
{
    // 32 bytes hold the 19-character stamp with room to spare, and snprintf cuts anything longer
    // rather than overrunning.
    char text[32];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// SQLite: LocalLog of the local database.
std::vector<std::string> EventLog::localInsertLines(const std::string& stamp, const std::string& text,
                                                    const std::string& program)
{
    // The stamp is escaped with inLiteral and quoted here by hand, while the text and the program
    // go through literal.
    return {
        "\t\t  INSERT INTO LocalLog",
        ColumnIndent + "(LogDate,LogText, Program)",
        "VALUES( '" + SqlText::inLiteral(stamp) + "', " + SqlText::literal(text) + "," + SqlText::literal(program) +
            ")",
    };
}

// SQL Server: [Log] of the central database; the server stamps the entry itself.
std::vector<std::string> EventLog::centralInsertLines(const std::string& filialId, const std::string& text,
                                                      const std::string& program, const std::string& address)
{
    return {
        "Use ZarvelToolKit",
        "\t\t  INSERT INTO [Log]",
        ColumnIndent + "(FilialID, LogDate,LogText, Program,IP)",
        "VALUES( " + SqlText::integer(filialId) + ", GETDATE() , " + SqlText::literal(text) + "," +
            SqlText::literal(program) + ", " + SqlText::literal(address) + ")",
    };
}

std::string EventLog::fileLine(const std::string& stamp, const std::string& text)
{
    return stamp + "\t" + text;
}

void EventLog::sendlog(const std::string& text)
{
    try {
        const std::string now = stamp(context_.clock.now());
        const std::string& mode = context_.session.operatingMode;
        // Starts as true, so a mode matching none of the three names writes no table but still
        // reaches the file.
        bool written = true;
        if (mode == OperatingModeName::Local)
            written = writeLocal(now, text);
        else if (mode == OperatingModeName::Remote || mode == OperatingModeName::Home)
            written = writeCentral(text);
        // A failed table write also skips the file, so the file holds no entry whose table write
        // failed.
        if (written && context_.settings.saveLogAction)
            appendToFile(now, text);
    } catch (const std::exception&) {
        // The event log never fails its caller.
    }
}

bool EventLog::writeLocal(const std::string& stamp, const std::string& text)
{
    try {
        const auto lines = localInsertLines(stamp, text, programText());
        // The lines reach the pane before the insert runs, so the pane shows the statement even
        // when it fails.
        for (const auto& line : lines)
            localBasePane_.addLine(line);
        // The connection string is derived from the program folder on every call; no connection is
        // kept open.
        context_.localSql.execute(LocalBaseConnection::connectionString(context_.programFolder), joined(lines));
        return true;
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"Произошла ошибка при сохранении лога в локальную базу. Возможно локальная база не "
                               "обновлена или не существует.",
                               "Описание ошибки:", error.what()},
                              "OK");
        return false;
    }
}

bool EventLog::writeCentral(const std::string& text)
{
    try {
        const Session& session = context_.session;
        // A non-numeric branch number makes centralInsertLines throw. The catch below reports it
        // like a server failure.
        const auto lines = centralInsertLines(session.filialId, text, programText(), session.internetIp);
        context_.sql.execute(session.centralConnectionString, joined(lines));
        return true;
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"Произошла ошибка при получении ID Филиала с сервера Зарвел-ИК. Возможно сервер не "
                               "работает или нет доступа к нему.",
                               "Проверьте так же подключение к Интернет и повторите попытку.", "Расширенная ошибка:",
                               error.what()},
                              "OK");
        return false;
    }
}

void EventLog::appendToFile(const std::string& stamp, const std::string& text)
{
    try {
        // Appends one stamped line to the file that context_.file resolves. A failure loses only
        // that line.
        TextFile::appendLine(context_.file(FileName), fileLine(stamp, text));
    } catch (const std::exception&) {
        // A log file that cannot be written is ignored.
    }
}

}  // namespace zt
