#pragma once
// Group creation of individual plans, the lists side: the groups that study, the students
// of a chosen group (the targets), the students who share the group's curriculum (the
// sources a plan can be copied from) and the plan of a chosen source. The run itself is
// GroupPlanRun. Failures show the window's dialog and leave the list empty, so a later run
// never works on a list that belongs to something else.

#include <optional>
#include <string>
#include <vector>

#include "academic/core/StudentContract.h"

namespace zt {

struct AppContext;
class LogSink;
struct SqlResult;

// A student of the chosen group: the check list's item text and its contract.
struct PlanTarget {
    std::string contractId;
    std::string name;  // surname, name and second name joined by single blanks
    bool operator==(const PlanTarget&) const = default;
};

// A discipline of a plan: its name and CurDiscipID.
struct PlanDiscipline {
    std::string name;
    std::string curDiscipId;
    bool operator==(const PlanDiscipline&) const = default;
};

// What choosing a group gives: its students and, when the group's curriculum differs from
// the one the sources were loaded for, the new source list (absent: keep the old one).
struct GroupChoice {
    std::vector<PlanTarget> targets;
    std::string curriculumId;
    std::optional<std::vector<StudentContract>> sources;
};

class GroupIndPlan {
public:
    static constexpr const char* ContingentError =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbContingentF, а так же "
        "протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных.";
    static constexpr const char* SourcesError =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе ContingentF, а так же "
        "протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных.";
    static constexpr const char* PlanError =
        "Не удалось подключится к базе данных! Проверьте в настройках строку подключения к базе dbIplanningF, а так же "
        "протестируйте подключение и повторите попытку. Проверьте так же работоспособность сервера с базой данных.";

    GroupIndPlan(AppContext& context, LogSink& log);

    // The groups with studying contracts; none after a failure (its dialog shown).
    std::optional<std::vector<std::string>> loadGroups();
    // The students of a group; the sources too when the curriculum changed. A failure shows
    // its dialog; the targets are then empty, the sources cleared.
    GroupChoice chooseGroup(const std::string& group);
    // The plan of a source contract; none after a failure (its dialog shown).
    std::optional<std::vector<PlanDiscipline>> sourcePlan(const std::string& contractId);

    // Reads a plan; throws on failure (the run reads the source's plan for itself).
    std::vector<PlanDiscipline> readPlan(const std::string& contractId);

private:
    std::string connection(const char* database) const;
    SqlResult open(const char* database, const std::string& statement, bool echo);
    void showError(const char* message);
    std::optional<std::vector<StudentContract>> loadSources(const std::string& curriculumId);

    AppContext& context_;
    LogSink& log_;
    std::optional<std::string> sourcesCurriculum_;
};

}  // namespace zt
