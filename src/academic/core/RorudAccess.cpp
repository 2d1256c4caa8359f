/*
 * Lets the user block and unblock sign-in contract by contract. refresh reads every contract and
 * sorts it into blocked or allowed by whether its number is empty. block and unblock share pass,
 * which asks once, runs the step for each checked entry in order, and stops at the first failure
 * with a log line and a dialog. Each step runs its statement against the branch database, logs the
 * SQL when showSqlQuery is set, and records an event only after it succeeds.
 */
#include "academic/core/RorudAccess.h"

#include "academic/core/RorudStatements.h"
#include "common/SqlEcho.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {

RorudAccess::RorudAccess(AppContext& context, LogSink& log) : context_(context), log_(log) {}

std::string RorudAccess::connection(const char* database) const
{
    // The connection string comes from the current profile and the named database.
    return ConnectionStrings::branch(context_.profile, database);
}

void RorudAccess::showFailure(const char* first, const std::exception& error)
{
    context_.dialogs.tell("Ошибка", DialogIcon::Error,
                          {first, "Проверьте строку подключения к dbProgressRegister.", "", "Расширенная ошибка:",
                           error.what()},
                          "Ок");
}

std::optional<AccessLists> RorudAccess::refresh()
{
    try {
        const std::string statement = RorudStatements::accessList();
        SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
        const SqlResult result = context_.sql.open(connection("dbProgressRegister"), statement);
        // Checked because the rows below read columns 0 to 4.
        if (result.columns.size() < 5)
            throw SqlError("The student list has " + std::to_string(result.columns.size()) + " columns, 5 expected");
        AccessLists lists;
        for (const SqlRow& row : result.rows) {
            // Columns follow accessList: surname, name, second name, number, contract id. An empty
            // number means blocked.
            AccessEntry entry{row[4].text(), row[0].text() + " " + row[1].text() + " " + row[2].text()};
            (row[3].text().empty() ? lists.blocked : lists.allowed).push_back(std::move(entry));
        }
        log_.addLine("Списки успещно получены.");
        return lists;
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"Не удалось получить студентов.", "Проверьте строку подключения к dbProgressRegister.", "",
                               "Расширенная ошибка:", error.what()},
                              "Ок");
        return std::nullopt;
    }
}

bool RorudAccess::confirm(const std::string& question, std::size_t count)
{
    // Nothing is checked, so no question is asked and pass returns 0.
    if (count == 0) {
        log_.addLine("Не отмечен ни один студент.");
        return false;
    }
    return context_.dialogs.askYesNo("Подтверждение", DialogIcon::Question,
                                     {question + " Отмечено студентов: " + std::to_string(count) + "."});
}

std::int64_t RorudAccess::execute(const char* database, const std::string& statement)
{
    SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
    // The returned count of changed rows is what the steps test for zero.
    return context_.sql.execute(connection(database), statement);
}

int RorudAccess::pass(const std::vector<AccessEntry>& checked, const PassTexts& texts,
                      void (RorudAccess::*step)(const AccessEntry&))
{
    // A declined question changes nothing and returns 0.
    if (!confirm(texts.question, checked.size()))
        return 0;
    int done = 0;
    for (const AccessEntry& entry : checked) {
        try {
            (this->*step)(entry);
            // Only entries whose step returned are counted. Example: with five checked and the
            // third failing, the result is 2 and the last two are untouched.
            ++done;
        } catch (const std::exception& error) {
            log_.addLine(std::string(texts.failedLog) + entry.name + ": " + error.what());
            showFailure(texts.failedDialog, error);
            break;
        }
    }
    return done;
}

int RorudAccess::block(const std::vector<AccessEntry>& checked)
{
    return pass(checked,
                {"Запретить вход в ZADUZU отмеченным студентам?", "Не удалось заблокировать студента ",
                 "Не удалось заблокировать студента."},
                &RorudAccess::blockOne);
}

void RorudAccess::blockOne(const AccessEntry& entry)
{
    log_.addLine("Блокируем доступ студенту - " + entry.name);
    // Zero changed rows is treated as a missing contract and ends the pass before any event is
    // recorded.
    if (execute("dbProgressRegister", RorudStatements::block(entry.contractId)) == 0)
        throw SqlError("Контракт " + entry.contractId + " не найден в dbProgressRegister");
    context_.events.sendlog("Успешно заблокировал доступ в Zaduzu " + entry.name);
}

int RorudAccess::unblock(const std::vector<AccessEntry>& checked)
{
    return pass(checked,
                {"Разрешить вход в ZADUZU отмеченным студентам?", "Не удалось разблокировать студента ",
                 "Не удалось разблокировать студента."},
                &RorudAccess::unblockOne);
}

// Without a number in ContingentF there is nothing to give back: writing an empty number
// would leave the student blocked while the log said otherwise.
void RorudAccess::unblockOne(const AccessEntry& entry)
{
    log_.addLine("Разблокируем доступ студенту - " + entry.name);
    const std::string query = RorudStatements::keptNumber(entry.contractId);
    SqlEcho::write(log_, context_.settings.showSqlQuery, query);
    const SqlResult kept = context_.sql.open(connection("ContingentF"), query);
    // An empty result, an empty row or an empty value all give an empty number.
    const std::string number = kept.rows.empty() || kept.rows[0].empty() ? std::string() : kept.rows[0][0].text();
    if (number.empty())
        throw SqlError("В ContingentF нет номера контракта " + entry.contractId + ", вернуть нечего");
    // The number read from ContingentF is written back, which makes the contract allowed again.
    if (execute("dbProgressRegister", RorudStatements::unblock(entry.contractId, number)) == 0)
        throw SqlError("Контракт " + entry.contractId + " не найден в dbProgressRegister");
    context_.events.sendlog("Успешно разблокировал доступ в Zaduzu " + entry.name);
}

}  // namespace zt
