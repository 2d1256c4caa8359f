/*
 * Reads and empties the student application's error log in ContingentF, over the branch connection
 * of the current profile. show checks the typed row count before it enters the statement. clear
 * asks for confirmation first. Both echo their statement to the pane and report every outcome
 * there; clear also records its outcome as an event.
 */
#include "dbservice/core/StudentErrorLog.h"

#include <exception>

#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"

namespace zt {

StudentErrorLog::StudentErrorLog(AppContext& context, LogSink& pane) : context_(context), pane_(pane) {}

std::string StudentErrorLog::showStatement(const std::string& count)
{
    return SqlText::joinLines({"use ContingentF", "SELECT     TOP " + count + " *", "FROM         [Log]",
                               "ORDER BY Logid DESC"});
}

std::string StudentErrorLog::clearStatement() { return SqlText::joinLines({"use ContingentF", "DELETE FROM [LOG]"}); }

std::string StudentErrorLog::connectionString() const { return ConnectionStrings::branch(context_.profile, Database); }

std::optional<SqlResult> StudentErrorLog::show(const std::string& countText)
{
    std::string count;
    // SqlText::integer both checks and formats the count, so only text it accepts reaches the TOP
    // clause. A rejected count ends here with one pane line, and nothing is sent.
    try {
        count = SqlText::integer(countText);
    } catch (const SqlInputError&) {
        pane_.addLine("Не правильно указано количество строк! Вводите только целые числа");
        return std::nullopt;
    }
    const std::string statement = showStatement(count);
    SqlEcho::write(pane_, context_.settings.showSqlQuery, statement);
    try {
        SqlResult rows = context_.sql.open(connectionString(), statement, {std::chrono::seconds(TimeoutSeconds)});
        pane_.addLine("Готово");
        return rows;
    } catch (const std::exception&) {
        pane_.addLine("Не удалось вывести лог ошибок. Проверьте параметры подключения к ContingentF или попробуйте "
                      "уменьшить диапазон строк.");
        return std::nullopt;
    }
}

bool StudentErrorLog::clear()
{
    // Declining returns before the statement is echoed or sent, and no event is recorded.
    if (!context_.dialogs.askYesNo("Подтверждение", DialogIcon::Question,
                                   {"Вы действительно хотите очистить лог ошибок из базы ContingentF?"}))
        return false;
    const std::string statement = clearStatement();
    SqlEcho::write(pane_, context_.settings.showSqlQuery, statement);
    try {
        context_.sql.execute(connectionString(), statement, {std::chrono::seconds(TimeoutSeconds)});
    } catch (const std::exception&) {
        context_.events.sendlog("Не смог удалить лог из ContingentF");
        pane_.addLine("Не удалось очистить лог. Проверьте строку подключения");
        return false;
    }
    context_.events.sendlog("Успешно удалил лог из ContingentF");
    pane_.addLine("Лог очищен");
    return true;
}

}  // namespace zt
