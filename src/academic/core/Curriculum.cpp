/*
 * Serves the curricula viewer. It fetches the lesson kinds and curriculum codes for its lists,
 * runs the extract statement and copies each result row into a fixed twelve-column row, then
 * writes and opens the HTML page. It also runs the product filter and turns the products it keeps
 * into DC++ search entries or plain archive names. The season lists are built once, on first use,
 * and shared by every call. Only extract and filter show failures in the dialog; loadKinds,
 * loadCodes and savePage let exceptions reach the caller.
 */
#include "academic/core/Curriculum.h"

#include <algorithm>

#include "common/AtomicFile.h"
#include "common/TextTrim.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

// The extract's fields by name, in the grid's column order.
const char* const ExtractFields[CurriculumColumn::Count] = {"Code", "Season", "Код", "Дисциплина", "Модуль", "LessonNumber",
                                                            "Тип",  "ТипКод", "TPCode", "TPID", "MarkSourceID", "FileSize"};

// Builds 22 seasons, February before September for each year from 2005 to 2015, so list order is
// chronological and extract can compare positions; padded gives "2005-02", unpadded "2005-2".
std::vector<std::string> seasonList(bool padded)
{
    std::vector<std::string> seasons;
    for (int year = 2005; year <= 2015; ++year)
        for (const char* month : {"2", "9"})
            seasons.push_back(std::to_string(year) + "-" + (padded ? "0" : "") + month);
    return seasons;
}

// Returns -1 for an item not in the list, such as "Все сезоны" or an empty combo text, which makes
// extract skip its season-order check.
std::ptrdiff_t indexOf(const std::vector<std::string>& list, const std::string& item)
{
    const auto at = std::find(list.begin(), list.end(), item);
    return at == list.end() ? -1 : at - list.begin();
}

}  // namespace

// A function-local static, so the list is built on the first call only, and that first build is
// thread-safe.
const std::vector<std::string>& Curriculum::admissionSeasons()
{
    static const std::vector<std::string> list = seasonList(true);
    return list;
}

const std::vector<std::string>& Curriculum::shownSeasons()
{
    static const std::vector<std::string> list = seasonList(false);
    return list;
}

const std::vector<std::string>& Curriculum::testingSystemKinds()
{
    static const std::vector<std::string> names = {
        "Мониторинг работы с текстами", "Модульное тестирование", "Тест-тренинг", "Изучение рабочего учебника",
        "Тест-тренинг ср", "Изучение рабочего учебника ср", "Зачет", "Предэкзаменационное тестирование", "Экзамен",
        "Работа с текстами", "Работа с текстами ср", "Дифференцированный зачет", "Рейтинговое тестирование по дисциплине",
        "Вводная лекция", "Модульная лекция", "Модульная лекция ср", "Индивидуальный компьютерный тренинг-2"};
    return names;
}

// All seven of these names also appear in testingSystemKinds.
const std::vector<std::string>& Curriculum::homeStudyKinds()
{
    static const std::vector<std::string> names = {"Изучение рабочего учебника", "Изучение рабочего учебника ср",
                                                   "Работа с текстами",          "Работа с текстами ср",
                                                   "Вводная лекция",             "Модульная лекция",
                                                   "Модульная лекция ср"};
    return names;
}

// Twelve captions, one per CurriculumColumn, in the same order as ExtractFields.
const std::vector<std::string>& Curriculum::captions()
{
    static const std::vector<std::string> list = {"Учебный план", "Сезон",           "Код",          "Дисциплина",
                                                  "Модуль",       "Номер занятия",   "Тип занятия",  "Код типазанятия",
                                                  "Код продукта", "ID продукта",     "Источник оценки", "Размер файла"};
    return list;
}

Curriculum::Curriculum(AppContext& context, LogSink& log, Progress& progress)
    : context_(context), log_(log), progress_(progress)
{
}

// Rows with fewer than two columns are dropped; both texts are trimmed and each kind starts with
// its flag false. Errors from the statement propagate.
std::vector<LessonKind> Curriculum::loadKinds()
{
    const SqlResult result = context_.sql.open(ConnectionStrings::branch(context_.profile, "dbDictionary"),
                                               CurriculumStatements::lessonKinds());
    std::vector<LessonKind> kinds;
    for (const SqlRow& row : result.rows)
        if (row.size() >= 2)
            kinds.push_back({trimmedText(row[0].text()), trimmedText(row[1].text()), false});
    return kinds;
}

// Null codes are skipped, so the list may be shorter than the result.
std::vector<std::string> Curriculum::loadCodes()
{
    const SqlResult result =
        context_.sql.open(ConnectionStrings::branch(context_.profile, "dbCurriculum"), CurriculumStatements::codes());
    std::vector<std::string> codes;
    for (const SqlRow& row : result.rows)
        if (!row.empty() && !row[0].isNull())
            codes.push_back(trimmedText(row[0].text()));
    return codes;
}

// The order check runs only when both seasons are in the lists: admission "2010-09" is at index 11
// and shown "2010-2" at index 10, so 10 < 11 rejects the request before any statement runs.
std::optional<std::vector<CurriculumRow>> Curriculum::extract(const CurriculumExtractRequest& request)
{
    const auto admission = indexOf(admissionSeasons(), request.admissionSeason);
    const auto shown = indexOf(shownSeasons(), request.shownSeason);
    if (admission >= 0 && shown >= 0 && shown < admission) {
        log_.addLine("Отображаемый сезон должен быть не меньше сезона набора!");
        return std::nullopt;
    }
    try {
        // The statement's lines are logged before it runs; extract() below builds the same lines
        // again and joins them into the text that is sent.
        const std::vector<std::string> lines = CurriculumStatements::extractLines(request);
        for (const auto& line : lines)
            log_.addLine(line);
        const SqlResult result = context_.sql.open(ConnectionStrings::branch(context_.profile, "dbExtraction"),
                                                   CurriculumStatements::extract(request), SqlOptions{std::chrono::seconds(600)});
        // Fields are looked up by name once, not per row; a negative index, or one past a row's
        // end, leaves that cell empty rather than failing.
        std::vector<int> columns;
        for (const char* field : ExtractFields)
            columns.push_back(result.columnIndex(field));
        std::vector<CurriculumRow> rows;
        rows.reserve(result.rows.size());
        progress_.setMaximum(static_cast<std::int64_t>(result.rows.size()));
        for (std::size_t i = 0; i < result.rows.size(); ++i) {
            CurriculumRow row(CurriculumColumn::Count);
            for (std::size_t c = 0; c < CurriculumColumn::Count; ++c)
                if (columns[c] >= 0 && static_cast<std::size_t>(columns[c]) < result.rows[i].size())
                    row[c] = result.rows[i][static_cast<std::size_t>(columns[c])].text();
            rows.push_back(std::move(row));
            // Progress moves every 256 rows to limit updates; the final position is set to the row
            // count after the loop.
            if (i % 256 == 0)
                progress_.setPosition(static_cast<std::int64_t>(i));
        }
        progress_.setPosition(static_cast<std::int64_t>(result.rows.size()));
        context_.events.sendlog("Успешно получил учебный план с кодом " + request.code);
        return rows;
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"При выгрузке учебных планов произошла ошибка.", "Попробуйте повторить попытку снова.",
                               "Расширенная ошибка:", error.what()});
        context_.events.sendlog(FailedLine);
        return std::nullopt;
    }
}

// create_directories does nothing when the folder already exists. A failure to open the written
// page is only logged, and the path is returned anyway.
std::filesystem::path Curriculum::savePage(const CurriculumPageRequest& request, const std::vector<CurriculumRow>& rows)
{
    const std::filesystem::path folder = context_.programFolder / CurriculumPage::Folder;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / CurriculumPage::fileName(request.code);
    AtomicFile::write(file, CurriculumPage::bytes(CurriculumPage::compose(request, rows)));
    if (!context_.launcher.openDocument(file.string()))
        log_.addLine("Не удалось открыть " + file.string());
    return file;
}

// Only CurriculumFilterError is caught here, and then the products found before the failure are
// returned without an event; any other exception propagates.
std::vector<FilteredProduct> Curriculum::filter(const std::vector<CurriculumRow>& rows, CurriculumFilterRequest request)
{
    std::vector<FilteredProduct> found;
    try {
        CurriculumFilter::run(rows, request, progress_, found);
    } catch (const CurriculumFilterError& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"При фильтрации произошла ошибка:", error.what(), "Последний проверенный файл: " + error.lastPath});
        return found;
    }
    // Indexed by the ProductFilter value, 0 to 4. None has no line, and no event is sent when the
    // user stopped the run, since run then returns early with partial results.
    static const char* const lines[] = {nullptr, "Успешно получил список имеющихся продуктов ",
                                        "Успешно получил список актуальныех продуктов ",
                                        "Успешно получил список недостающих продуктов ",
                                        "Успешно получил список недостающих или неактуальныех продуктов "};
    if (const char* line = lines[static_cast<int>(request.filter)]; line && !progress_.stopRequested())
        context_.events.sendlog(line);
    return found;
}

// When the catalogue size is missing or not a number, both size limits stay empty. Otherwise, with
// approximate set, a size of 1000 gives limits 744 and 1256, and a size of 100 gives a lower limit
// clamped to 0.
std::vector<AdlSearchEntry> Curriculum::adlEntries(const std::vector<FilteredProduct>& products, bool approximate,
                                                   bool autoQueue)
{
    std::vector<AdlSearchEntry> entries;
    for (const FilteredProduct& product : products) {
        AdlSearchEntry entry{product.archive, "Zarvel-IK", "1", {}, {}, autoQueue ? "1" : "0"};
        if (const auto size = CurriculumFilter::bytes(product.catalogueSize)) {
            const std::int64_t margin = approximate ? CurriculumFilter::Tolerance : 0;
            entry.maxSize = std::to_string(*size + margin);
            entry.minSize = std::to_string(std::max<std::int64_t>(0, *size - margin));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Keeps the products' order; any duplicates would pass through unchanged.
std::vector<std::string> Curriculum::archives(const std::vector<FilteredProduct>& products)
{
    std::vector<std::string> names;
    for (const FilteredProduct& product : products)
        names.push_back(product.archive);
    return names;
}

}  // namespace zt
