/*
 * Turns TPID query results from the branch databases into "<TPID>.zip" names for the download
 * list. Each public import builds its statement and runs it through tpids, which takes each row's
 * first column as text. It then hands the values to collect, which makes each a decimal name,
 * optionally drops names the first content folder already holds, and drives the progress bar and
 * Stop. The waiting list and the season go through walkCounted for their count lines, while the
 * catalogue calls collect directly and shows no running count. Every import catches exceptions,
 * logs the reason and records an event, then returns whatever names it had gathered.
 */
#include "content/core/ProductListImport.h"

#include <charconv>

#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "content/core/FolderListing.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// A TPID as the list writes it: a decimal integer (leading zeros dropped); none for a
// value that is no whole number.
std::optional<std::string> decimal(const std::string& tpid)
{
    // from_chars accepts an optional minus sign and digits only. A leading '+', a blank, an empty
    // text or a value beyond long long makes it fail, so the TPID is refused.
    long long value = 0;
    const char* begin = tpid.data();
    const char* end = begin + tpid.size();
    const auto [at, error] = std::from_chars(begin, end, value);
    // The check on at rejects a valid number followed by other characters, such as "12a" or "12 ".
    // For example, "007" parses fully and is written back as "7".
    if (error != std::errc() || at != end)
        return std::nullopt;
    return std::to_string(value);
}

// How often the "Обработано - " line is renewed: every record for short lists, about a
// hundred times for long ones.
bool renewCount(std::size_t done, std::size_t total)
{
    // With more than 1000 records the step is total / 100, which is at least 10, so the modulo
    // never divides by zero. For 5000 records the line is renewed at every 50th record and at the
    // last one. The done + 1 == total case covers the last record when the step does not divide
    // evenly.
    return total <= 1000 || done % (total / 100) == 0 || done + 1 == total;
}

}  // namespace

ProductListImport::ProductListImport(AppContext& context, LogSink& log, Progress& progress)
    : context_(context), log_(log), progress_(progress)
{
}

const std::vector<ImportSeason>& ProductListImport::seasons()
{
    // A function-local static, built once on first call; C++ makes that first initialization
    // thread-safe.
    static const std::vector<ImportSeason> list = {{2011, 2}, {2011, 9}, {2012, 2}, {2012, 9}};
    return list;
}

std::string ProductListImport::catalogueStatement()
{
    return SqlText::joinLines({"USE dbProgressRegister", "SELECT TPID from TrainingProduct", "GROUP BY TPID"});
}

std::string ProductListImport::waitingListStatement()
{
    return SqlText::joinLines(
        {"USE dbProgressRegister", "SELECT     TrainingProduct_Lesson.TPID", "FROM         PersonalLesson INNER JOIN",
         "                      TrainingProduct_Lesson ON PersonalLesson.PersonalLessonID = "
         "TrainingProduct_Lesson.PersonalLessonID",
         "GROUP BY TrainingProduct_Lesson.TPID", "ORDER BY TrainingProduct_Lesson.TPID"});
}

std::string ProductListImport::seasonStatement(ImportSeason season)
{
    // Only the year and month vary; the rest of the batch is fixed text. @FilialID 0 means all
    // branches, and the @IsDebt = 2 branch unites the coverage for debt flags 0 and 1.
    const std::string year = SqlText::integer(std::to_string(season.year));
    const std::string month = SqlText::integer(std::to_string(season.month));
    return SqlText::joinLines(
        {"DECLARE @CurrentYearIn INT, ", "@CurrentMonthIn INT,", "@FilialName varchar (255),", "@ReturnTypeID int,",
         "@IsDebt int", "set @FilialName = '' -- пустое название ЦД - для всех ЦД в базе",
         "set @CurrentYearIn = " + year + " -- год для сезона обучения",
         "set @CurrentMonthIn =" + month + " -- месяц для сезона обучения",
         "set @ReturnTypeID = 4 -- параметр «Покрытие хранилищем»", "set @IsDebt = 2 -- Учет задолженностей",
         "DECLARE @SeasonID int,", "@FilialID INT", "if @FilialName = ''", "set @FilialID = 0", "else",
         "SELECT @FilialID = FilialID FROM dbDictionary.dbo.ec_Filial (NOLOCK) WHERE Name = @FilialName",
         "if @FilialID is null", "select 'ID филиала не определен!!! Проверьте название филиала.'", "else", "begin",
         "SELECT @SeasonID = SeasonID FROM dbDictionary.dbo.edu_Season (NOLOCK) WHERE YearIn = @CurrentYearIn and "
         "MonthIn = @CurrentMonthIn",
         "if @IsDebt = 2", "SELECT distinct NCR.TPID", "FROM",
         "( select * from dbTPDistributionF.dbo.fnTPNeedCoverage (@SeasonID, @FilialID, @ReturnTypeID, 0)", "union",
         "select * from dbTPDistributionF.dbo.fnTPNeedCoverage (@SeasonID, @FilialID, @ReturnTypeID, 1)", ")",
         "NCR JOIN dbCatalog.dbo.TrainingProduct TP (NOLOCK) ON NCR.TPID = TP.TPID LEFT JOIN",
         "dbDictionary.dbo.ec_Filial F (NOLOCK) ON (NCR.FilialID = F.FilialID) order by NCR.TPID", "else",
         "SELECT distinct NCR.TPID ",
         "FROM dbTPDistributionF.dbo.fnTPNeedCoverage (@SeasonID, @FilialID, @ReturnTypeID, @IsDebt)",
         "NCR JOIN dbCatalog.dbo.TrainingProduct TP (NOLOCK) ON NCR.TPID = TP.TPID LEFT JOIN",
         "dbDictionary.dbo.ec_Filial F (NOLOCK) ON (NCR.FilialID = F.FilialID) order by NCR.TPID", "end"});
}

std::vector<std::string> ProductListImport::tpids(const char* database, const std::string& statement)
{
    // The statement is echoed to the log according to the showSqlQuery setting before it is sent.
    SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
    const SqlResult result = context_.sql.open(ConnectionStrings::branch(context_.profile, database), statement);
    std::vector<std::string> values;
    values.reserve(result.rows.size());
    for (const SqlRow& row : result.rows)
        values.push_back(row.empty() ? std::string() : row.front().text());
    return values;
}

bool ProductListImport::collect(const std::vector<std::string>& tpids, bool skipPresent, bool countLine,
                                std::vector<std::string>& names)
{
    FolderListing present;
    // The folder is listed only when skipping is asked for and a content folder is configured.
    // Only the first configured folder is consulted.
    if (skipPresent && !context_.settings.contentFolders.empty())
        present = FolderListing::read(context_.requireLocalPath(context_.settings.contentFolders.front()));
    // The maximum is the record count and the position is set to i + 1 for each record, so a full
    // walk ends at the maximum.
    progress_.setMaximum(static_cast<std::int64_t>(tpids.size()));
    for (std::size_t i = 0; i < tpids.size(); ++i) {
        // Stop is checked before each record, so names already pushed stay in names when collect
        // returns false.
        if (progress_.stopRequested())
            return false;
        // The running count shows i, the records finished before this one. The final line after
        // the loop shows the full total.
        if (countLine && countLine_ && renewCount(i, tpids.size()))
            countLine_("Обработано - " + std::to_string(i));
        progress_.setPosition(static_cast<std::int64_t>(i + 1));
        const auto tpid = decimal(tpids[i]);
        if (!tpid) {
            // Non-numeric records are logged and skipped; they neither end the walk nor count
            // toward the added names.
            log_.addLine("Пропускаем запись: код продукта \"" + tpids[i] + "\" не число.");
            continue;
        }
        const std::string name = *tpid + ".zip";
        if (skipPresent && present.contains(name))
            continue;
        names.push_back(name);
    }
    // The closing count is written only when the walk was not stopped. Without a replace callback
    // it is appended as a new log line instead.
    if (countLine) {
        const std::string done = "Обработано - " + std::to_string(tpids.size());
        if (countLine_)
            countLine_(done);
        else
            log_.addLine(done);
    }
    return true;
}

bool ProductListImport::walkCounted(const std::vector<std::string>& tpids, std::vector<std::string>& names)
{
    log_.addLine("Найдено записей - " + std::to_string(tpids.size()));
    // This line is the one the count callback later replaces, so the running count overwrites it
    // instead of adding lines.
    log_.addLine("Обработано - 0");
    if (collect(tpids, true, true, names))
        return true;
    // On Stop the caller gets false and records no success event. These two lines are the only
    // report of how far the walk got.
    log_.addLine(StoppedLine);
    log_.addLine("Добавлено продуктов - " + std::to_string(names.size()));
    return false;
}

std::vector<std::string> ProductListImport::catalogue(bool skipPresent)
{
    std::vector<std::string> names;
    // The added count is reported only when skipping is on; without it the count equals the found
    // count minus refused records.
    const auto added = [&] { log_.addLine("Добавлено продуктов - " + std::to_string(names.size())); };
    try {
        const auto values = tpids("dbProgressRegister", catalogueStatement());
        log_.addLine("Найдено продуктов - " + std::to_string(values.size()));
        // The catalogue passes countLine false, so it shows no "Обработано" lines at all, unlike
        // walkCounted.
        if (!collect(values, skipPresent, false, names)) {
            log_.addLine(StoppedLine);
            if (skipPresent)
                added();
            return names;
        }
    } catch (const std::exception& error) {
        log_.addLine("Не удалось выгрузить лист ожидания. Проверьте строку подключения к dbProgressRegister в Настройках.");
        log_.addLine(error.what());
        context_.events.sendlog("Не смог импортировать список ZIP из каталога продуктов.");
        return names;
    }
    context_.events.sendlog("Успешно импортировал список ZIP из каталога продуктов.");
    if (skipPresent)
        added();
    return names;
}

std::vector<std::string> ProductListImport::waitingList()
{
    std::vector<std::string> names;
    try {
        // On Stop, the stopped lines from walkCounted are the last output: no event and no
        // "Требуется" line.
        if (!walkCounted(tpids("dbProgressRegister", waitingListStatement()), names))
            return names;
    } catch (const std::exception& error) {
        log_.addLine("Не удалось выгрузить лист ожидания. Проверьте строку подключения к dbProgressRegister в Настройках.");
        log_.addLine(error.what());
        context_.events.sendlog("Не смог получить список нужных ZIP файлов.");
        return names;
    }
    context_.events.sendlog("Успешно получил список нужных ZIP файлов.");
    log_.addLine("Требуется - " + std::to_string(names.size()));
    return names;
}

std::vector<std::string> ProductListImport::season(ImportSeason season)
{
    std::vector<std::string> names;
    log_.addLine("Начинаем выгрузку требуемых продуктов за сезон " + std::to_string(season.year) + "-" +
                 std::to_string(season.month) + " с учетом задолженностей за прошлые семестры.");
    try {
        // This query runs against dbTPDistributionF, not dbProgressRegister like the other two
        // imports.
        if (!walkCounted(tpids("dbTPDistributionF", seasonStatement(season)), names))
            return names;
        context_.events.sendlog("Успешно получил список нужных ZIP файлов за семестр.");
    } catch (const std::exception& error) {
        log_.addLine("Не удалось выгрузить выписку продуктов. Проверьте строку подключения к dbTPDistributionF в Настройках.");
        log_.addLine(error.what());
        context_.events.sendlog("Не смог получить список нужных ZIP файлов за семестр.");
    }
    // Unlike waitingList, a failed query falls through to this line, so the season reports
    // "Требуется" with the count even after an error.
    log_.addLine("Требуется - " + std::to_string(names.size()));
    return names;
}

}  // namespace zt
