/*
 * Reads the central AppVersion table and, for each program, looks up its executable path in the
 * local AppVersion table and reads that file's version. The results, failures and differing
 * programs all go into one readout, which report() turns into a notice and a single event-log
 * line. check() runs read() and then report(). choosePath stores a newly chosen executable
 * locally, inserting the program's row first when none matches. publish writes a branch version to
 * the central table only after the access level and the version text pass. Errors from each step
 * are caught and turned into text, not propagated.
 */
#include "dbservice/core/AppVersionCheck.h"

#include <exception>
#include <system_error>

#include "common/DisplayDate.h"
#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/AccessCheck.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "config/core/LocalBaseConnection.h"
#include "dbservice/core/PeVersionReader.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

// Builds a comma-separated list with no leading separator: {"a", "b"} gives "a, b", and an empty
// vector gives an empty string.
std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// The statement's lines, one by one, into the local-database window's pane.
void copyLines(LogSink& pane, const std::string& statement)
{
    // Splits on CRLF: "A\r\nB" adds "A" then "B", text without CRLF is added as one line, and a
    // trailing CRLF adds a final empty line.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = statement.find("\r\n", start);
        pane.addLine(statement.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
}

}  // namespace

// Any index outside 0..4, negative ones included, falls through to link, so Link and bad indexes
// share a field.
std::string& AppVersionRow::cell(int column)
{
    switch (column) {
    case App: return app;
    case Branch: return branch;
    case Central: return central;
    case Date: return date;
    case Path: return path;
    default: return link;
    }
}

// The const overload reuses the switch through const_cast; it only returns a reference, so nothing
// is modified.
const std::string& AppVersionRow::cell(int column) const { return const_cast<AppVersionRow*>(this)->cell(column); }

AppVersionCheck::AppVersionCheck(AppContext& context, LogSink& pane, LogSink& localBasePane)
    : context_(context), pane_(pane), localBasePane_(localBasePane)
{
}

// The titles follow the order of AppVersionRow::Column and are built once, on the first call.
const std::vector<std::string>& AppVersionCheck::headers()
{
    static const std::vector<std::string> texts{"Название программы",     "Версия в филиале",
                                                "Версия в Зарвел-ИК",     "Дата изменения",
                                                "Путь к программе в филиале", "Ссылка на новую версию"};
    return texts;
}

std::string AppVersionCheck::centralStatement()
{
    return SqlText::joinLines(
        {"Use ZarvelToolKit", "SELECT App, Version, VersionDate, DownLoadPath FROM AppVersion", "Order By APP"});
}

// Both local lookups match by LIKE on the name passed through likeBody, so several local rows can
// match; the callers look only at the first row or at the row count.
std::string AppVersionCheck::localPathStatement(const std::string& app)
{
    return SqlText::joinLines({"Select Path", "From AppVersion", "Where App like '" + SqlText::likeBody(app) + "'"});
}

std::string AppVersionCheck::localAppStatement(const std::string& app)
{
    return SqlText::joinLines({"Select App", "From AppVersion", "Where App like '" + SqlText::likeBody(app) + "'"});
}

// Only App is set here; choosePath fills Path right after with updatePathStatement.
std::string AppVersionCheck::insertStatement(const std::string& app)
{
    return SqlText::joinLines(
        {"  INSERT INTO AppVersion", "                      (App)", "VALUES     (" + SqlText::literal(app) + ") "});
}

std::string AppVersionCheck::updatePathStatement(const std::string& app, const std::string& path)
{
    return SqlText::joinLines({"Update AppVersion", "Set Path = " + SqlText::literal(path),
                               "Where App like '" + SqlText::likeBody(app) + "'"});
}

// The statement switches to the central database itself, and the version and date go in as
// literals.
std::string AppVersionCheck::publishStatement(const std::string& version, const std::string& date,
                                              const std::string& app)
{
    return SqlText::joinLines({"Use ZarvelToolKit", "UPDATE AppVersion set Version = " + SqlText::literal(version) +
                                                        ",VersionDate =" + SqlText::literal(date) +
                                                        " Where App like '" + SqlText::likeBody(app) + "'"});
}

// publish refuses with NotAllowed unless levelAbove holds for the session's level against 4.
bool AppVersionCheck::canPublish(const Session& session) { return AccessCheck::levelAbove(session.levelAccess, 4); }

// Only the Unreadable kind fills why; for any other kind, why is left untouched and cellText gives
// the cell.
std::string AppVersionCheck::fileVersionCell(const fs::path& file, std::string* why)
{
    const ProgramFileVersion version = PeVersionReader::readFile(file);
    if (version.kind == ProgramFileVersion::Kind::Unreadable) {
        if (why)
            *why = version.reason;
        return VersionCell::Unreadable;
    }
    return version.cellText();
}

std::string AppVersionCheck::localConnection() const
{
    return LocalBaseConnection::connectionString(context_.programFolder);
}

// Works in two phases: one central query fills the rows in server order, then each row gets its
// local path and its file version. A central failure returns straight away, so the local phase and
// the differing list are skipped.
AppVersionReadout AppVersionCheck::read()
{
    AppVersionReadout readout;
    const std::string statement = centralStatement();
    SqlEcho::write(pane_, context_.settings.showSqlQuery, statement);
    try {
        const SqlResult result =
            context_.sql.open(context_.session.centralConnectionString, statement, {VersionTexts::ReadTimeout});
        for (std::size_t r = 0; r < result.rows.size(); ++r) {
            AppVersionRow row;
            row.app = result.field(r, "App").text();
            row.central = result.field(r, "Version").text();
            row.date = displayDateTime(result.field(r, "VersionDate").text());
            row.link = result.field(r, "DownLoadPath").text();
            readout.rows.push_back(std::move(row));
        }
    } catch (const std::exception& error) {
        // An exception with an empty what() still gets a non-empty reason, so complete() still
        // reports the failure.
        readout.centralError = *error.what() ? error.what() : "ошибка без описания";
        pane_.addLine("Не удалось прочитать версии программ из Зарвел-ИК: " + readout.centralError);
        return readout;
    }

    for (AppVersionRow& row : readout.rows) {
        pane_.addLine("Поиск приложения " + row.app + "...");
        try {
            const std::string local = localPathStatement(row.app);
            copyLines(localBasePane_, local);
            const SqlResult found = context_.localSql.open(localConnection(), local);
            // When there is no local record or the path is NULL, branch and path stay empty and
            // nothing goes into unread. The row still counts as differing whenever the central
            // version is non-empty.
            if (found.rows.empty() || found.rows.front().empty() || found.rows.front().front().isNull())
                continue;
            row.path = found.rows.front().front().text();
            // The error_code overload makes an inaccessible path count as missing instead of
            // throwing.
            std::error_code error;
            if (!row.path.empty() && fs::exists(fs::path(row.path), error)) {
                std::string why;
                row.branch = fileVersionCell(row.path, &why);
                if (row.branch == VersionCell::Unreadable) {
                    pane_.addLine("Не удалось прочитать версию файла " + row.path + ": " + why);
                    readout.unread.push_back(row.app + " (" + why + ")");
                }
            } else {
                // An empty stored path also lands here. FileMissing differs from any central
                // version text it does not equal.
                row.branch = VersionCell::FileMissing;
                readout.unread.push_back(row.app + " (файл не найден: " + row.path + ")");
            }
        } catch (const std::exception& error) {
            row.branch = VersionCell::Unreadable;
            pane_.addLine("Не удалось прочитать путь к программе из локальной базы: " + std::string(error.what()));
            readout.unread.push_back(row.app + " (локальная база: " + error.what() + ")");
        }
    }

    // Programs without a path and programs whose file is missing are listed too; a version
    // that could not be read is not a difference.
    for (const AppVersionRow& row : readout.rows)
        if (differs(row))
            readout.differing.push_back(row.app);
    return readout;
}

bool AppVersionCheck::differs(const AppVersionRow& row)
{
    return row.branch != VersionCell::Unreadable && row.branch != row.central;
}

// The notice appears only when something differs, while the event log always gets exactly one
// line, either success or failure.
void AppVersionCheck::report(const AppVersionReadout& readout)
{
    if (!readout.differing.empty()) {
        std::vector<std::string> lines{NoticeLine};
        for (const auto& app : readout.differing)
            lines.push_back(" - " + app);
        context_.dialogs.tell("Внимание", DialogIcon::Info, std::move(lines), "ОК");
    }
    if (readout.complete()) {
        context_.events.sendlog(SuccessLine);
        return;
    }
    // The central error is placed before the per-program failures. With only a central error, the
    // line is FailureLine followed by the AppVersion item with its reason in parentheses.
    std::vector<std::string> failed = readout.unread;
    if (!readout.centralError.empty())
        failed.insert(failed.begin(), "AppVersion в Зарвел-ИК (" + readout.centralError + ")");
    context_.events.sendlog(FailureLine + joined(failed));
}

AppVersionReadout AppVersionCheck::check()
{
    AppVersionReadout readout = read();
    report(readout);
    return readout;
}

// The returned row shows the chosen file and its version even when saving fails. The version is
// read before any database work.
AppVersionRow AppVersionCheck::choosePath(const AppVersionRow& row, const std::string& file)
{
    AppVersionRow chosen = row;
    pane_.addLine("Выбранный файл : " + file);
    std::string why;
    chosen.branch = fileVersionCell(file, &why);
    if (chosen.branch == VersionCell::Unreadable)
        pane_.addLine("Не удалось прочитать версию файла " + file + ": " + why);
    chosen.path = file;
    pane_.addLine("Сохраняем путь в базе...");
    try {
        const std::string find = localAppStatement(row.app);
        copyLines(localBasePane_, find);
        const SqlResult found = context_.localSql.open(localConnection(), find);
        // Only the row count is checked: when the LIKE lookup matches nothing, the program is
        // inserted so that the UPDATE that follows has a row to change.
        if (found.rows.empty()) {
            pane_.addLine("   Добавляем приложение в базе...");
            const std::string insert = insertStatement(row.app);
            copyLines(localBasePane_, insert);
            context_.localSql.execute(localConnection(), insert);
        }
        // The update runs whether or not the insert just happened.
        pane_.addLine("   Обновляем путь в базе...");
        const std::string update = updatePathStatement(row.app, file);
        copyLines(localBasePane_, update);
        context_.localSql.execute(localConnection(), update);
    } catch (const std::exception& error) {
        pane_.addLine("Не удалось сохранить путь в локальной базе: " + std::string(error.what()));
    }
    return chosen;
}

// The checks run in order: access level first, then that a program is given and the branch text
// passes isVersion. The central table is touched only after both pass.
VersionPublication AppVersionCheck::publish(const std::string& app, const std::string& branchVersion)
{
    VersionPublication result;
    if (!canPublish(context_.session)) {
        result.outcome = VersionPublication::Outcome::NotAllowed;
        result.message = "Обновлять версии в Зарвел-ИК может только уровень доступа 5 и выше.";
        pane_.addLine(result.message);
        return result;
    }
    // A branch cell that isVersion rejects is never sent. The user gets both a pane line and a
    // warning dialog.
    if (app.empty() || !VersionTexts::isVersion(branchVersion)) {
        result.outcome = VersionPublication::Outcome::NotAVersion;
        result.message = app.empty() ? "Выберите строку с программой." :
                                       "Версия программы " + app + " в филиале не прочитана (\"" + branchVersion +
                                           "\"), в Зарвел-ИК ничего не отправлено.";
        pane_.addLine(result.message);
        context_.dialogs.tell("Внимание", DialogIcon::Warning, {result.message}, "ОК");
        return result;
    }
    try {
        const std::string statement = publishStatement(branchVersion, VersionTexts::today(context_.clock), app);
        SqlEcho::write(pane_, context_.settings.showSqlQuery, statement);
        // execute gives the affected-row count: 1 or more is success, 0 means no row matched the
        // name, and a negative value is reported as an unknown count.
        const std::int64_t changed =
            context_.sql.execute(context_.session.centralConnectionString, statement, {VersionTexts::ReadTimeout});
        if (changed >= 1) {
            result.outcome = VersionPublication::Outcome::Updated;
            result.column2 = branchVersion;
            result.message = "Версия программы " + app + " в Зарвел-ИК обновлена: " + branchVersion;
        } else {
            result.outcome = VersionPublication::Outcome::NoRow;
            result.column2 = VersionCell::UpdateFailed;
            result.message = changed == 0 ? "В таблице AppVersion нет строки для программы " + app + "."
                                          : "Сервер не сообщил, изменена ли строка программы " + app + ".";
        }
    } catch (const std::exception& error) {
        result.outcome = VersionPublication::Outcome::Failed;
        result.column2 = VersionCell::UpdateFailed;
        result.message = "Не удалось обновить версию программы " + app + ": " + error.what();
    }
    // Every outcome that reaches the SQL step is logged here once; the earlier refusals logged
    // their own message before returning.
    pane_.addLine(result.message);
    return result;
}

}  // namespace zt
