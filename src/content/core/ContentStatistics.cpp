/*
 * Runs three queries for content statistics and turns their rows into plain structs: the product
 * kinds from the dictionary, the registered product IDs, and a catalogue narrowed to chosen kinds.
 * Each query goes through the context's SQL client, with a connection string built from the branch
 * profile for the database named. missingProducts pairs the registered IDs with one listing of a
 * folder, sorting each "<TPID>.zip" into present or missing while it moves the gauge and checks
 * Stop between rows. loadKinds and catalogue let failures propagate, while missingProducts logs
 * them and sets its failed flag.
 */
#include "content/core/ContentStatistics.h"
#include "common/TextTrim.h"

#include <exception>

#include "common/SqlText.h"
#include "common/TextFile.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "content/core/FolderListing.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// A separator is added only once out is non-empty, so {"", "b"} gives "b". A later empty part
// still gives a blank line, so each "--" comment in a statement keeps its own line end.
std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty())
            out += "\r\n";
        out += part;
    }
    return out;
}

}  // namespace

ContentStatistics::ContentStatistics(AppContext& context, LogSink& log, Progress& progress)
    : context_(context), log_(log), progress_(progress)
{
}

const std::vector<std::string>& ContentStatistics::kindsInUse()
{
    // A function-local static is built once, on first call, and later calls return the same
    // vector.
    static const std::vector<std::string> names{
        "Рабочий учебник",    "Модульный тест", "Логическая схема 2",  "Тест-тренинг адаптивный",
        "Глоссарный тренинг", "Тест-тренинг",   "Электронный экзамен", "Тестовая база по дисциплине"};
    return names;
}

std::string ContentStatistics::kindsStatement()
{
    return SqlText::joinLines({"Use dbDictionary", "select * from ctg_TPKind", "order by Name"});
}

std::string ContentStatistics::productsStatement()
{
    // GROUP BY TPID gives one row per product ID; missingProducts reads only the first column of
    // each row.
    return SqlText::joinLines({"USE dbProgressRegister", "SELECT TPID from TrainingProduct", "GROUP BY TPID"});
}

std::string ContentStatistics::catalogueStatement(const std::vector<std::string>& kindIds)
{
    std::vector<std::string> parts{"Use dbCatalog",
                                   "select T.TPID,T.TPCode,F.FileSize,",
                                   "T.TPKindID --,dbDictionary.dbo.ctg_TPKind.Name",
                                   "FROM TPCHECK,FileInfo F,",
                                   "--dbDictionary.dbo.ctg_TPKind,",
                                   "TrainingProduct T",
                                   "",
                                   "WHERE",
                                   " FileTypeID = 1",
                                   "AND F.TPID = T.TPID",
                                   "--dbDictionary.dbo.ctg_TPKind.TPKindID = T.TPKindID AND  --Стыковка с расшифровкой "
                                   "типа продукта",
                                   "AND TPCheck.TPID = T.TPID AND IsChecked=1 --Проверка на конвертацию",
                                   ""};
    // Example: kindIds {"3","7"} add "AND ( ( T.TPKindID = 3)" and "OR ( T.TPKindID = 7)", and the
    // closing line below finishes AND ((kind 3) OR (kind 7)). Each ID passes through
    // SqlText::integer before it goes into the text.
    for (std::size_t i = 0; i < kindIds.size(); ++i)
        parts.push_back(std::string(i == 0 ? "                      AND ( ( T.TPKindID = "
                                           : "                      OR ( T.TPKindID = ") +
                        SqlText::integer(kindIds[i]) + ")");
    // The closing parenthesis is added only when one was opened; an empty list adds no kind filter
    // at all.
    if (!kindIds.empty())
        parts.push_back("                      )");
    parts.push_back("--Group by T.TPID,t.TPKINDID,dbDictionary.dbo.ctg_TPKind.Name");
    parts.push_back("order by t.TPID");
    return joined(parts);
}

std::string ContentStatistics::connection(const char* database) const
{
    // Each query chooses its database by name, and the branch profile supplies the rest of the
    // connection.
    return ConnectionStrings::branch(context_.profile, database);
}

std::vector<ProductKind> ContentStatistics::loadKinds()
{
    // Exceptions from the query are not caught here. Columns are looked up by name, and both
    // values are trimmed.
    const SqlResult result = context_.sql.open(connection("dbDictionary"), kindsStatement());
    std::vector<ProductKind> kinds;
    for (std::size_t row = 0; row < result.rows.size(); ++row)
        kinds.push_back({trimmedText(result.field(row, "Name").text()), trimmedText(result.field(row, "TPKINDID").text())});
    return kinds;
}

MissingProducts ContentStatistics::missingProducts(const std::string& folder)
{
    MissingProducts missing;
    // When the folder cannot be mapped to a local path, the problem is logged and a failed result
    // comes back with every count still zero.
    const PathMapping mapped = context_.localPath(folder);
    if (!mapped.ok()) {
        log_.addLine(mapped.problem());
        missing.failed = true;
        return missing;
    }
    SqlResult products;
    FolderListing listing;
    // The query and the folder listing share one try, so either failure returns before any
    // counting. filesystem_error derives from std::exception, so it must be caught first to get
    // the message that names the folder.
    try {
        products = context_.sql.open(connection("dbProgressRegister"), productsStatement());
        listing = FolderListing::read(mapped.path);
    } catch (const std::filesystem::filesystem_error& error) {
        log_.addLine("Не удалось прочитать папку " + folder + ": " + error.code().message());
        missing.failed = true;
        return missing;
    } catch (const std::exception&) {
        log_.addLine(ListingFailedLine);
        missing.failed = true;
        return missing;
    }
    // found is set before the loop so that a stopped or completed run both report it; it is also
    // the gauge's maximum.
    missing.found = static_cast<std::int64_t>(products.rows.size());
    progress_.setMaximum(missing.found);
    log_.addLine("Найдено продуктов - " + std::to_string(missing.found));
    for (const SqlRow& row : products.rows) {
        // Stop is checked before each row, so processed counts only the rows that were begun. The
        // log reports the missing files gathered so far.
        if (progress_.stopRequested()) {
            log_.addLine("Обновление прервано...");
            log_.addLine("Добавлено продуктов - " + std::to_string(missing.files.size()));
            missing.stopped = true;
            return missing;
        }
        ++missing.processed;
        progress_.setPosition(missing.processed);
        // A row with no columns or a NULL ID counts as processed but neither present nor missing,
        // so present plus files.size() can be less than found.
        if (row.empty() || row.front().isNull())
            continue;
        // Example: TPID 1234 is looked up as "1234.zip".
        const std::string name = std::to_string(row.front().toInt()) + ".zip";
        if (listing.contains(name))
            ++missing.present;
        else
            missing.files.push_back(name);
    }
    return missing;
}

std::vector<CatalogueProduct> ContentStatistics::catalogue(const std::vector<std::string>& kindIds)
{
    const std::string statement = catalogueStatement(kindIds);
    // The statement is logged one line per log entry, matching the lines sent to the server.
    for (const auto& line : TextFile::splitLines(statement))
        log_.addLine(line);
    const SqlResult result = context_.sql.open(connection("dbCatalog"), statement);
    // The gauge maximum is the row count, and each row sets position row + 1, so the last row
    // fills the gauge exactly.
    progress_.setMaximum(static_cast<std::int64_t>(result.rows.size()));
    std::vector<CatalogueProduct> products;
    for (std::size_t row = 0; row < result.rows.size(); ++row) {
        // All four fields are kept as text, in the struct's order: tpid, kindId, code, fileSize.
        products.push_back({result.field(row, "TPID").text(), result.field(row, "TPKindID").text(),
                            result.field(row, "TPCode").text(), result.field(row, "FileSize").text()});
        progress_.setPosition(static_cast<std::int64_t>(row + 1));
    }
    return products;
}

}  // namespace zt
