/*
 * Loads the lists the group plan window shows, each through open, which echoes the statement when
 * asked and queries the branch connection of the named database. Groups, targets and source plans
 * come from separate queries. The source list is reloaded only when a chosen group's curriculum
 * differs from sourcesCurriculum_, the curriculum of the last successful load. Each call catches
 * its own failure, shows it through showError and turns it into an empty or absent list.
 */
#include "academic/core/GroupIndPlan.h"

#include "academic/core/AcademicStatements.h"
#include "academic/core/IndPlanStatements.h"
#include "common/SqlEcho.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {

GroupIndPlan::GroupIndPlan(AppContext& context, LogSink& log) : context_(context), log_(log) {}

std::string GroupIndPlan::connection(const char* database) const
{
    return ConnectionStrings::branch(context_.profile, database);
}

SqlResult GroupIndPlan::open(const char* database, const std::string& statement, bool echo)
{
    if (echo)
        SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
    return context_.sql.open(connection(database), statement);
}

void GroupIndPlan::showError(const char* message)
{
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {message});
}

std::optional<std::vector<std::string>> GroupIndPlan::loadGroups()
{
    try {
        std::vector<std::string> groups;
        // Null group names are dropped rather than becoming empty items.
        for (const SqlRow& row : open("ContingentF", AcademicStatements::groupList(), false).rows)
            if (!row.at(0).isNull())
                groups.push_back(row.at(0).text());
        return groups;
    } catch (const std::exception&) {
        showError(ContingentError);
        return std::nullopt;
    }
}

GroupChoice GroupIndPlan::chooseGroup(const std::string& group)
{
    GroupChoice choice;
    try {
        const SqlResult result = open("ContingentF", IndPlanStatements::groupStudents(group), true);
        // Columns 0 to 4 are read below, so a result with fewer columns fails before any row is
        // indexed.
        if (result.columns.size() < 5)
            throw SqlError("The group list has " + std::to_string(result.columns.size()) + " columns, 5 expected");
        for (const SqlRow& row : result.rows)
            choice.targets.push_back({row[0].text(), row[1].text() + " " + row[2].text() + " " + row[3].text()});
        if (!result.rows.empty())
            choice.curriculumId = result.rows.front()[4].text();
    } catch (const std::exception&) {
        // Targets already added before the failure are dropped, so a partly read group is never
        // offered.
        choice.targets.clear();
        showError(ContingentError);
    }
    log_.addLine(" ");
    log_.addLine("Собираем инфу о первом студенте...");
    // Sources stay absent when the curriculum is empty or equals the one already loaded.
    if (!choice.curriculumId.empty() && choice.curriculumId != sourcesCurriculum_)
        choice.sources = loadSources(choice.curriculumId);
    return choice;
}

// A failed load empties the sources and forgets the curriculum, so the next group with it
// tries again and no source of another curriculum stays selectable.
std::optional<std::vector<StudentContract>> GroupIndPlan::loadSources(const std::string& curriculumId)
{
    log_.addLine(" ");
    log_.addLine("Собираем список студентов с одинаковыми выписками для копирования его индплана...");
    try {
        auto sources =
            StudentContract::fromResult(open("dbProgressRegister", IndPlanStatements::curriculumStudents(curriculumId), true));
        // The curriculum is recorded only after the query and the conversion have succeeded.
        sourcesCurriculum_ = curriculumId;
        return sources;
    } catch (const std::exception&) {
        sourcesCurriculum_.reset();
        showError(SourcesError);
        return std::vector<StudentContract>{};
    }
}

std::vector<PlanDiscipline> GroupIndPlan::readPlan(const std::string& contractId)
{
    const SqlResult result = open("dbIplanningF", AcademicStatements::individualPlan(contractId), true);
    if (result.columns.size() < 2)
        throw SqlError("The plan has " + std::to_string(result.columns.size()) + " columns, 2 expected");
    std::vector<PlanDiscipline> plan;
    for (const SqlRow& row : result.rows)
        plan.push_back({row[0].text(), row[1].text()});
    return plan;
}

std::optional<std::vector<PlanDiscipline>> GroupIndPlan::sourcePlan(const std::string& contractId)
{
    try {
        return readPlan(contractId);
    } catch (const std::exception&) {
        showError(PlanError);
        return std::nullopt;
    }
}

}  // namespace zt
