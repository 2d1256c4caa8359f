/*
 * Collects the lessons of one study contract in a fixed order. gather() resets gathered_, notes
 * whether the contract has an individual plan, loads the extraction rows, and then hands those
 * rows to LessonMarks::apply together with each mark query. The steps share gathered_ and must run
 * in that order, because findMarks only works on the rows that extract has filled. SQL errors are
 * not caught here and can leave gathered_ partly filled.
 */
#include "academic/core/ContractLessons.h"

#include "academic/core/AcademicStatements.h"
#include "academic/core/LessonMarks.h"
#include "academic/core/ListLesson.h"
#include "academic/core/ListLessonStatements.h"
#include "common/SqlEcho.h"
#include "common/TextTrim.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"

namespace zt {
namespace {

// Maps columns by position in the extract statement's order. Column 12, the personal lesson id,
// exists only in quick-launch extracts.
LessonRow lessonOf(const SqlRow& record, bool quickLaunch)
{
    auto field = [&](std::size_t column) { return record.at(column).text(); };
    LessonRow row;
    row.versionCode = field(0);
    row.season = field(1);
    row.disciplineCode = field(2);
    row.discipline = field(3);
    row.module = field(4);
    row.lessonNumber = field(5);
    row.kindName = field(6);
    row.productCode = field(7);
    row.productId = field(8);
    row.kindId = field(9);
    row.disciplineId = field(10);
    row.lessonId = field(11);
    if (quickLaunch)
        row.personalLessonId = field(12);
    return row;
}

}  // namespace

ContractLessons::ContractLessons(AppContext& context, const ListLessonOptions& options, LogSink& log,
                                 Progress& progress)
    : context_(context), options_(options), log_(log), progress_(progress)
{
}

// Trims each configured base name and drops blank ones; duplicates stay, so a base listed twice is
// queried twice. Example: " dbA ", "", "dbB" give dbA and dbB.
std::vector<std::string> ContractLessons::namedBases(const std::vector<std::string>& lines)
{
    std::vector<std::string> names;
    for (const auto& line : lines)
        if (!trimmedText(line).empty())
            names.push_back(trimmedText(line));
    return names;
}

GatheredLessons ContractLessons::gather(const std::string& contractId)
{
    gathered_ = {};
    gathered_.hasIndividualPlan = individualPlan(contractId);
    extract(contractId);
    findMarks(contractId);
    return gathered_;
}

SqlResult ContractLessons::open(const char* database, const std::string& statement, bool echo)
{
    if (echo)
        SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
    return context_.sql.open(ConnectionStrings::branch(context_.profile, database), statement);
}

// Any returned row counts as having a plan; this statement is not echoed to the log.
bool ContractLessons::individualPlan(const std::string& contractId)
{
    return !open("dbIplanningF", AcademicStatements::individualPlan(contractId), false).empty();
}

void ContractLessons::extract(const std::string& contractId)
{
    log_.addLine("Этап 1: Вытаскиваем выписку для выбранного семестра.");
    const SqlResult result = open("ContingentF", ListLessonStatements::extract(contractId, options_.filter), true);
    // Quick launch adds the personal lesson id column, so the check must match the columns that
    // lessonOf reads.
    const std::size_t needed = options_.filter.quickLaunch ? 13 : 12;
    if (result.columns.size() < needed)
        throw SqlError("Выписка вернула столбцов: " + std::to_string(result.columns.size()) + ", ожидалось " +
                       std::to_string(needed));
    // The progress range is the row count, and it advances once per mapped row.
    progress_.setMaximum(static_cast<std::int64_t>(result.rows.size()));
    progress_.setPosition(0);
    auto& rows = gathered_.rows;
    rows.reserve(result.rows.size());
    for (const SqlRow& record : result.rows) {
        rows.push_back(lessonOf(record, options_.filter.quickLaunch));
        progress_.setPosition(static_cast<std::int64_t>(rows.size()));
    }
}

void ContractLessons::findMarks(const std::string& contractId)
{
    auto& rows = gathered_.rows;
    log_.addLine("   ");
    log_.addLine("Этап 2: Фильтрация по существующим положительным оценкам в базе.");
    log_.addLine("   Фильтрация по перезачетам из базы dbProgress");
    // Re-credits are applied first, then each named base's module and control marks, and the
    // testing results last, only when enabled. Every query runs on the dbProgress connection,
    // while the statement text names the base.
    LessonMarks::apply(rows, open("dbProgress", ListLessonStatements::reCredits(contractId), true), true, progress_);
    for (const std::string& base : namedBases(options_.markBases)) {
        log_.addLine("   Фильтрация по обычным занятиям из базы " + base);
        // The per-base total is the sum of the counts that apply returns for the two queries.
        int found = LessonMarks::apply(
            rows, open("dbProgress", ListLessonStatements::moduleMarks(base, contractId), true), true, progress_);
        log_.addLine("   Фильтрация по контрольным занятиям.");
        found += LessonMarks::apply(
            rows, open("dbProgress", ListLessonStatements::controlMarks(base, contractId), true), true, progress_);
        log_.addLine("   Всего отфильтровано " + std::to_string(found) + " оценок из этой базы.");
    }
    if (!options_.withTestingSystem)
        return;
    log_.addLine("   Фильтрация по положительным оценкам из dbRORUDResult");
    const int found = LessonMarks::apply(
        rows, open("dbProgress", ListLessonStatements::testingResults(contractId), true), false, progress_);
    log_.addLine("   Всего отфильтровано " + std::to_string(found) + " оценок из этой базы.");
}

}  // namespace zt
