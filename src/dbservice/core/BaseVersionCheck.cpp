/*
 * Compares the dbInfo version of each branch database with the central BaseVersion table, and lets
 * a user with enough access overwrite a central version. read fills a fresh grid by starting one
 * asynchronous query per non-spacer row plus one for BaseVersion. It then collects the branch
 * results and the central rows, and finally lists the rows whose two versions differ. report turns
 * the readout into one event-log line and, when something differs, an information dialog; check
 * runs the two in that order. publish checks the access level and the version text before sending
 * a single UPDATE with today's date.
 */
#include "dbservice/core/BaseVersionCheck.h"

#include <exception>
#include <future>
#include <optional>

#include "common/DisplayDate.h"
#include "common/SqlText.h"
#include "config/core/AccessCheck.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// A result with no rows, such as dbInfo without a Version key, yields an empty string rather than
// an error. The row is then compared as an empty version instead of being marked unreadable.
std::string firstValue(const SqlResult& result)
{
    if (result.rows.empty() || result.rows.front().empty())
        return {};
    return result.rows.front().front().text();
}

std::string joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

}  // namespace

BaseVersionCheck::BaseVersionCheck(AppContext& context) : context_(context) {}

const std::array<BaseVersionRowSpec, BaseVersionGrid::Rows - 1>& BaseVersionCheck::rows()
{
    // Entry i fills grid row i + 1, so the 17 entries cover rows 1 to 17. Entries 5 and 7 are the
    // spacer rows 6 and 8. Every entry after the second spacer reaches its database over the
    // ContingentF connection.
    static const std::array<BaseVersionRowSpec, BaseVersionGrid::Rows - 1> table{{
        {"dbAnketaStorage", "DBAnketaStorage", "dbAnketaStorage"},
        {"dbCatalog", "DBCatalog", "dbCatalog"},
        {"dbCurriculum", "DBCurriculum", "dbCurriculum"},
        {"dbDictionary", "DBDictionary", "dbDictionary"},
        {"dbExtraction", "DbExtraction", "dbExtraction"},
        {"", "", ""},
        {"ContingentF", "ContingentF", "ContingentF"},
        {"", "", ""},
        {"dbAnketaResult", "dbAnketaResult", "ContingentF"},
        {"dbIplanningF", "dbIplanningF", "ContingentF"},
        {"dbRORUDResult", "dbRORUDResult", "ContingentF"},
        {"dbMetaData", "dbMetaData", "ContingentF"},
        {"dbTransport", "dbTransport", "ContingentF"},
        {"dbPrice", "dbPrice", "ContingentF"},
        {"dbProgress", "dbProgress", "ContingentF"},
        {"dbProgressRegister", "dbProgressRegister", "ContingentF"},
        {"dbPayment", "dbPayment", "ContingentF"},
    }};
    return table;
}

const std::array<const char*, BaseVersionGrid::Columns>& BaseVersionCheck::headers()
{
    static const std::array<const char*, BaseVersionGrid::Columns> texts{
        "База", "Версия в филиале", "В Зарвел-ИК", "Дата обновления", "Ссылка на FTP"};
    return texts;
}

std::string BaseVersionCheck::branchStatement(const std::string& useName)
{
    // SqlText::databaseName quotes the database name, and the key is matched as a LIKE pattern
    // built from the fixed text Version.
    return "use " + SqlText::databaseName(useName) + " Select Value from dbInfo where [Key] like '" +
           SqlText::likeBody("Version") + "'";
}

std::string BaseVersionCheck::centralStatement()
{
    return SqlText::joinLines({"Use ZarvelToolKit", "SELECT Base, Version, VersionDate, DownLoadPath FROM BaseVersion"});
}

std::string BaseVersionCheck::publishStatement(const std::string& version, const std::string& date,
                                               const std::string& base)
{
    // The row is matched by a LIKE on Base, and the affected count that execute returns tells
    // publish whether any row existed.
    return SqlText::joinLines({"Use ZarvelToolKit", "UPDATE BaseVersion set Version = " + SqlText::literal(version) +
                                                        ",VersionDate =" + SqlText::literal(date) +
                                                        " Where Base like '" + SqlText::likeBody(base) + "'"});
}

bool BaseVersionCheck::canPublish(const Session& session) { return AccessCheck::levelAbove(session.levelAccess, 4); }

BaseVersionReadout BaseVersionCheck::read()
{
    BaseVersionReadout readout;
    auto& cells = readout.grid.cells;
    // Row 0 always holds the five header texts.
    for (std::size_t c = 0; c < headers().size(); ++c)
        cells[0][c] = headers()[c];
    const SqlOptions options{readTimeout_};

    // Every read starts at once; the connection strings are taken here, on the caller's thread.
    std::vector<std::pair<std::size_t, std::future<std::string>>> branch;
    for (std::size_t i = 0; i < rows().size(); ++i) {
        const BaseVersionRowSpec& row = rows()[i];
        cells[i + 1][BaseVersionGrid::Base] = row.name;
        // Spacer rows keep an empty name and start no query, so every column of theirs stays
        // empty.
        if (*row.name == '\0')
            continue;
        const std::string connection = ConnectionStrings::branch(context_.profile, row.connectionKey);
        const std::string statement = branchStatement(row.useName);
        // The connection and statement are captured by value, so the worker needs nothing from the
        // profile. Only context_.sql is shared by all workers, with one call each.
        branch.emplace_back(i + 1, std::async(std::launch::async, [this, connection, statement, options] {
                                return firstValue(context_.sql.open(connection, statement, options));
                            }));
    }
    const std::string central = context_.session.centralConnectionString;
    // The central read runs alongside the branch reads, so the whole check waits roughly as long
    // as the slowest single query.
    auto centralRows = std::async(std::launch::async, [this, central, options] {
        return context_.sql.open(central, centralStatement(), options);
    });

    for (auto& [row, version] : branch) {
        try {
            // get() rethrows the worker's exception here. Only std::exception-derived errors are
            // caught; they mark the cell Unreadable and name the database for the event-log line.
            cells[row][BaseVersionGrid::Branch] = version.get();
        } catch (const std::exception&) {
            cells[row][BaseVersionGrid::Branch] = VersionCell::Unreadable;
            readout.unreadBranch.push_back(cells[row][BaseVersionGrid::Base]);
        }
    }
    try {
        const SqlResult result = centralRows.get();
        for (std::size_t r = 0; r < result.rows.size(); ++r) {
            const std::string& base = result.field(r, "Base").text();
            // Matching is exact on the name in column 0 and skips the header and spacers. A
            // BaseVersion row with no grid row is ignored, and a grid row missing from BaseVersion
            // keeps an empty central cell.
            for (auto& row : cells) {
                if (&row == &cells[0] || row[BaseVersionGrid::Base].empty() || row[BaseVersionGrid::Base] != base)
                    continue;
                row[BaseVersionGrid::Central] = result.field(r, "Version").text();
                // The date and link cells are set only from non-NULL columns, while the version is
                // written whatever it holds.
                if (!result.field(r, "VersionDate").isNull())
                    row[BaseVersionGrid::Date] = displayDateTime(result.field(r, "VersionDate").text());
                if (!result.field(r, "DownLoadPath").isNull())
                    row[BaseVersionGrid::Link] = result.field(r, "DownLoadPath").text();
            }
        }
    } catch (const std::exception& error) {
        // Without the reference no database can be compared: every row says so, and none is
        // put in the notice.
        readout.centralError = error.what();
        // An exception with an empty message still needs a non-empty centralError, because
        // complete() and report() treat an empty one as success.
        if (readout.centralError.empty())
            readout.centralError = "ошибка без описания";
        for (std::size_t row = 1; row < cells.size(); ++row)
            if (!cells[row][BaseVersionGrid::Base].empty())
                cells[row][BaseVersionGrid::Central] = VersionCell::Unreadable;
    }

    // Branch 3.1.0 against central 3.1.1 is listed. Branch 3.1.0 with no BaseVersion row meets an
    // empty central cell and is listed too. A row with Unreadable on either side is left out.
    for (std::size_t row = 1; row < cells.size(); ++row) {
        const auto& cell = cells[row];
        if (cell[BaseVersionGrid::Base].empty() || cell[BaseVersionGrid::Branch] == VersionCell::Unreadable ||
            cell[BaseVersionGrid::Central] == VersionCell::Unreadable)
            continue;
        if (cell[BaseVersionGrid::Branch] != cell[BaseVersionGrid::Central])
            readout.differing.push_back(cell[BaseVersionGrid::Base]);
    }
    return readout;
}

void BaseVersionCheck::report(const BaseVersionReadout& readout)
{
    if (readout.complete()) {
        context_.events.sendlog(SuccessLine);
    } else {
        // The failure line names each unread branch database, then the central table with its
        // error, all joined by commas.
        std::vector<std::string> failed = readout.unreadBranch;
        if (!readout.centralError.empty())
            failed.push_back("BaseVersion в Зарвел-ИК (" + readout.centralError + ")");
        context_.events.sendlog(FailureLine + joined(failed));
    }
    if (readout.differing.empty())
        return;
    std::vector<std::string> lines{NoticeLine};
    for (const auto& base : readout.differing)
        lines.push_back(" - " + base);
    context_.dialogs.tell("Внимание", DialogIcon::Info, std::move(lines), "ОК");
}

BaseVersionReadout BaseVersionCheck::check()
{
    BaseVersionReadout readout = read();
    report(readout);
    return readout;
}

VersionPublication BaseVersionCheck::publish(const std::string& base, const std::string& branchVersion)
{
    VersionPublication result;
    // Access is checked before the version text, and a refusal shows no dialog; only the
    // not-a-version case warns the user here.
    if (!canPublish(context_.session)) {
        result.outcome = VersionPublication::Outcome::NotAllowed;
        result.message = "Обновлять версии в Зарвел-ИК может только уровень доступа 5 и выше.";
        return result;
    }
    if (base.empty() || !VersionTexts::isVersion(branchVersion)) {
        result.outcome = VersionPublication::Outcome::NotAVersion;
        result.message = base.empty() ? "Выберите строку с базой." :
                                        "Версия базы " + base + " в филиале не прочитана (\"" + branchVersion +
                                            "\"), в Зарвел-ИК ничего не отправлено.";
        context_.dialogs.tell("Внимание", DialogIcon::Warning, {result.message}, "ОК");
        return result;
    }
    try {
        // The date sent comes from VersionTexts::today on the context's clock, not from the date
        // shown in the grid.
        const std::string statement = publishStatement(branchVersion, VersionTexts::today(context_.clock), base);
        const std::int64_t changed =
            context_.sql.execute(context_.session.centralConnectionString, statement, {readTimeout_});
        // A count of 1 or more means updated and 0 means no BaseVersion row for the base. A
        // negative count, where the server reports none, also ends as NoRow but with its own
        // message.
        if (changed >= 1) {
            result.outcome = VersionPublication::Outcome::Updated;
            result.column2 = branchVersion;
            result.message = "Версия базы " + base + " в Зарвел-ИК обновлена: " + branchVersion;
        } else {
            result.outcome = VersionPublication::Outcome::NoRow;
            result.column2 = VersionCell::UpdateFailed;
            result.message = changed == 0 ? "В таблице BaseVersion нет строки для базы " + base + "."
                                          : "Сервер не сообщил, изменена ли строка базы " + base + ".";
        }
    } catch (const std::exception& error) {
        // Any std::exception from building or running the statement ends as Failed with its text,
        // including SqlInputError for a NUL character; column2 then shows UpdateFailed.
        result.outcome = VersionPublication::Outcome::Failed;
        result.column2 = VersionCell::UpdateFailed;
        result.message = std::string("Не удалось обновить версию базы ") + base + ": " + error.what();
    }
    return result;
}

}  // namespace zt
