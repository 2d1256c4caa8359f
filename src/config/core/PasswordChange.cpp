/*
 * Validates the typed passwords, then on the central connection reads the branch status, checks
 * the old password when one is set and writes the new one. Every failure shows a dialog and
 * returns false. Each failure except a wrong old password also adds FailedLine to the pane;
 * oldPasswordMatches reports that case by dialog alone. Success is shown in a dialog, the pane and
 * the event log, and raises the session's access level.
 */
#include "config/core/PasswordChange.h"

#include <exception>
#include <string>

#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "common/Utf8.h"
#include "config/core/AccessCheck.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// Only a status that is a whole number of 2 or less means the branch has no password yet;
// an empty or unreadable status protects the password as a set one.
bool hasPassword(const std::string& status)
{
    try {
        return std::stoll(SqlText::integer(status)) > 2;
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace

PasswordChange::PasswordChange(AppContext& context, LogSink& settingsPane) : context_(context), pane_(settingsPane)
{
}

std::string PasswordChange::statusStatement(const std::string& filialId)
{
    return SqlText::joinLines(
        {"use ZarvelToolKit", "Select FilialStatus from Filial", "Where FilialID = " + SqlText::integer(filialId)});
}

std::string PasswordChange::oldPasswordStatement(const std::string& oldPassword, const std::string& filialId)
{
    return SqlText::joinLines({"use ZarvelToolKit", "Select FilialID from Filial",
                               "Where FilialPassword like  '" + SqlText::likeBody(oldPassword) + "'" +
                                   "and FilialID = " + SqlText::integer(filialId)});
}

std::string PasswordChange::updateStatement(const std::string& newPassword, const std::string& filialId)
{
    // The CASE keeps a FilialStatus above 3 and sets any other to 3: status 5 stays 5, status 2
    // becomes 3.
    return SqlText::joinLines({"use ZarvelToolKit", "UPDATE    Filial",
                               "SET FilialPassword = '" + SqlText::inLiteral(newPassword) + "'" +
                                   " , FilialStatus = CASE WHEN FilialStatus > 3 THEN FilialStatus ELSE 3 END "
                                   "where FilialID = " +
                                   SqlText::integer(filialId)});
}

// Always returns false, so each check in change can return refuse(...) directly.
bool PasswordChange::refuse(const std::string& line)
{
    context_.dialogs.tell("Внимание", DialogIcon::Warning, {line});
    pane_.addLine(FailedLine);
    return false;
}

bool PasswordChange::change(const PasswordInput& input)
{
    // Lengths come from Utf8::length, not std::string::size. The minimum is tested first, so an
    // empty password gets the too-short warning.
    if (Utf8::length(input.newPassword) < MinLength)
        return refuse("Слишком короткий пароль!");
    if (Utf8::length(input.newPassword) > MaxLength)
        return refuse(LengthRuleLine);
    if (input.newPassword != input.confirmation)
        return refuse("Введенные новые пароли не совпадают.");
    Session& session = context_.session;
    std::string status;
    try {
        // A missing central connection is thrown as SqlError, so it gets the same error dialog as
        // a failed query.
        if (session.centralConnectionString.empty())
            throw SqlError("Нет подключения к центральному серверу: пароль меняется только в удаленном режиме.");
        status = branchStatus();
        // With no password set (status 2 or less), whatever was typed as the old password is
        // ignored.
        if (hasPassword(status) && !oldPasswordMatches(input.oldPassword))
            return false;
        // An update that changes no row is thrown as SqlError and reported like any other failure.
        pane_.addLine("Установка нового пароля...");
        // No SQL echo for the statements that carry a password.
        if (context_.sql.execute(session.centralConnectionString, updateStatement(input.newPassword, session.filialId)) ==
            0)
            throw SqlError("Пароль не записан: на сервере нет филиала " + session.filialId);
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {FailedLine, "Расширенная ошибка:", error.what()});
        pane_.addLine(FailedLine);
        return false;
    }
    context_.dialogs.tell("Готово", DialogIcon::Success, {DoneLine});
    pane_.addLine(DoneLine);
    context_.events.sendlog("Успешно изменил пароль");
    // levelAbove(status, 3) keeps a higher status: "5" stays "5", while "2" or "3" become "3",
    // matching what the update wrote.
    session.levelAccess = AccessCheck::levelAbove(status, 3) ? status : "3";
    return true;
}

std::string PasswordChange::branchStatus()
{
    const std::string statement = statusStatement(context_.session.filialId);
    SqlEcho::write(pane_, context_.settings.showSqlQuery, statement);
    SqlResult result = context_.sql.open(context_.session.centralConnectionString, statement);
    // No rows, or a first row with no cells, means the server does not know the branch and is
    // thrown. Otherwise the first cell is the status.
    if (result.empty() || result.rows.front().empty())
        throw SqlError("На сервере нет филиала " + context_.session.filialId);
    return result.rows.front().front().text();
}

bool PasswordChange::oldPasswordMatches(const std::string& oldPassword)
{
    pane_.addLine("Проверка старого пароля...");
    const std::string statement = oldPasswordStatement(oldPassword, context_.session.filialId);
    // Any returned row counts as a match. An empty result shows the Danger dialog and returns
    // false.
    if (!context_.sql.open(context_.session.centralConnectionString, statement).empty())
        return true;
    context_.dialogs.tell("Ошибка", DialogIcon::Danger, {"Неверный старый пароль!"});
    return false;
}

}  // namespace zt
