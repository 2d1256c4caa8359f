#pragma once
// The copy of one student's individual plan to the checked students of a group.
//
// The source's plan is read for the confirmed source contract. Then every target is
// checked before anything changes: whether it has a plan, and the extraction line of each
// discipline. A target without an extraction for a discipline stops the run before any
// change. Then each target is written in one transaction, its statements sent as one batch
// (removal of the old plan when replacing, one insert per discipline, the transport
// registration): it commits whole or not at all. A failed target is named, its changes are
// rolled back and the run goes on with the next. Stop is honoured between targets.

#include <string>
#include <vector>

#include "academic/core/GroupIndPlan.h"

namespace zt {

struct AppContext;
class LogSink;
class Progress;

// "Существующие индпланы": replace a target's plan, or leave a target with a plan alone.
enum class ExistingPlans { Replace = 0, Skip = 1 };

struct PlanCopyRequest {
    std::string group;
    StudentContract source;
    std::vector<PlanTarget> targets;  // the checked students, in list order
    ExistingPlans existing = ExistingPlans::Replace;
};

struct PlanCopyResult {
    bool confirmed = false;
    int created = 0;
    bool anyFailed = false;  // a target could not be checked or written
    bool stopped = false;
};

class GroupPlanRun {
public:
    static constexpr const char* TargetError =
        "Не удалось подключится к базам данных! Проверьте в настройках строку подключения к базам dbIplanningF, "
        "ContingentF и к справочникам, а так же протестируйте подключение и повторите попытку. Проверьте так же "
        "работоспособность сервера с базами данных.";

    GroupPlanRun(AppContext& context, LogSink& log, Progress& progress, GroupIndPlan& lists);

    PlanCopyResult run(const PlanCopyRequest& request);

private:
    // What the check found for a target.
    struct TargetCheck {
        PlanTarget target;
        bool hasPlan = false;
        std::vector<std::string> inserts;   // one statement per discipline
        std::string missingDiscipline;      // the first discipline without an extraction
        bool failed = false;
        std::string error;                  // why the check failed
    };

    bool confirm(const PlanCopyRequest& request);
    std::vector<TargetCheck> checkTargets(const PlanCopyRequest& request, const std::vector<PlanDiscipline>& plan,
                                          PlanCopyResult& result);
    TargetCheck check(const PlanTarget& target, const std::vector<PlanDiscipline>& plan);
    bool reportMissingExtractions(const PlanCopyRequest& request, const std::vector<TargetCheck>& checks);
    void writeTarget(const PlanCopyRequest& request, const TargetCheck& check, const std::vector<PlanDiscipline>& plan,
                     PlanCopyResult& result);
    bool write(const PlanCopyRequest& request, const TargetCheck& check, const std::vector<PlanDiscipline>& plan);
    void failTarget(const PlanCopyRequest& request, const PlanTarget& target, const std::exception& error,
                    PlanCopyResult& result);
    void showSummary(const PlanCopyRequest& request, int created);
    void echo(const std::vector<std::string>& statements);
    bool stopNow(PlanCopyResult& result);

    AppContext& context_;
    LogSink& log_;
    Progress& progress_;
    GroupIndPlan& lists_;
};

}  // namespace zt
