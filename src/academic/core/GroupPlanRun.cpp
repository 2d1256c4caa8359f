/*
 * Copies the confirmed source student's plan to the checked targets of a group in three phases
 * that run calls in order. First, checkTargets builds every target's insert statements from one
 * read batch. Next, reportMissingExtractions may stop the run before any write. Last, writeTarget
 * sends each target's statements through executeBatchInTransaction. The shared PlanCopyResult
 * collects the created count and the failed and stopped flags across the phases. Progress covers
 * two steps per target, and stopNow is polled before each step.
 */
#include "academic/core/GroupPlanRun.h"

#include "academic/core/IndPlanStatements.h"
#include "common/SqlEcho.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SqlBatches.h"
#include "platform/SqlClient.h"

#include <stdexcept>

namespace zt {
namespace {

// Every check and every write goes to the branch connection of this one database.
const char* const Database = "dbIplanningF";

}  // namespace

GroupPlanRun::GroupPlanRun(AppContext& context, LogSink& log, Progress& progress, GroupIndPlan& lists)
    : context_(context), log_(log), progress_(progress), lists_(lists)
{
}

bool GroupPlanRun::confirm(const PlanCopyRequest& request)
{
    return context_.dialogs.askYesNo(
        "Подтверждение", DialogIcon::Question,
        {"Вы действильно хотите установить Индивидуальные планы для группы " + request.group + " на основе студента " +
             request.source.fullName() + "?",
         request.existing == ExistingPlans::Replace ? "Существующие индпланы у студентов в группе  будут заменены."
                                                    : " Существующие индпланы у студентов в группе будут оставлены без изменений."});
}

PlanCopyResult GroupPlanRun::run(const PlanCopyRequest& request)
{
    PlanCopyResult result;
    // Declining returns a result with confirmed false and nothing else changed.
    if (!confirm(request))
        return result;
    result.confirmed = true;
    std::vector<PlanDiscipline> plan;
    try {
        // The plan is read afresh for the source contract; a failure shows PlanError with the
        // error text and marks the result as failed.
        plan = lists_.readPlan(request.source.contractId);
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {GroupIndPlan::PlanError, "Расширенная ошибка:", error.what()});
        result.anyFailed = true;
        return result;
    }
    // An empty source plan ends the run with no target touched and without setting anyFailed.
    if (plan.empty()) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"У студента " + request.source.fullName() + " нет индплана: копировать нечего."});
        return result;
    }
    const std::vector<TargetCheck> checks = checkTargets(request, plan, result);
    // A stop during the checks, or a target missing an extraction, returns before any write and
    // without the summary dialog.
    if (result.stopped || !reportMissingExtractions(request, checks))
        return result;
    // Targets whose check failed were already reported, so they are skipped here but still advance
    // the progress.
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (stopNow(result))
            break;
        if (!checks[i].failed)
            writeTarget(request, checks[i], plan, result);
        // Positions continue after the checks: with 3 targets the maximum is 6, the checks set 1
        // to 3 and the writes set 4 to 6.
        progress_.setPosition(static_cast<std::int64_t>(checks.size() + i + 1));
    }
    // The summary is shown after a stop in the write loop too, with the count made so far.
    showSummary(request, result.created);
    return result;
}

void GroupPlanRun::writeTarget(const PlanCopyRequest& request, const TargetCheck& check,
                               const std::vector<PlanDiscipline>& plan, PlanCopyResult& result)
{
    try {
        // write returns false for a skipped target, which then counts as neither created nor
        // failed.
        if (write(request, check, plan))
            ++result.created;
    } catch (const std::exception& error) {
        log_.addLine("   Изменения этого студента отменены, его индплан остался прежним.");
        // The failure is recorded, and the loop in run goes on with the next target.
        failTarget(request, check.target, error, result);
    }
}

bool GroupPlanRun::stopNow(PlanCopyResult& result)
{
    if (!progress_.stopRequested())
        return false;
    result.stopped = true;
    log_.addLine("Создание индпланов остановлено.");
    return true;
}

std::vector<GroupPlanRun::TargetCheck> GroupPlanRun::checkTargets(const PlanCopyRequest& request,
                                                                  const std::vector<PlanDiscipline>& plan,
                                                                  PlanCopyResult& result)
{
    std::vector<PlanTarget> targets;
    // The source's own contract is left out, so the copy never writes onto the plan it was read
    // from.
    for (const PlanTarget& target : request.targets)
        if (target.contractId != request.source.contractId)
            targets.push_back(target);
    // There are two steps per remaining target: its check and its write.
    progress_.setMaximum(static_cast<std::int64_t>(targets.size()) * 2);
    progress_.setPosition(0);
    log_.addLine(" ");
    log_.addLine("Проверяем индпланы и выписки отмеченных студентов...");
    std::vector<TargetCheck> checks;
    for (const PlanTarget& target : targets) {
        if (stopNow(result))
            break;
        checks.push_back(check(target, plan));
        // A failed check is reported at once but stays in checks, so the write loop keeps its
        // position count.
        if (checks.back().failed)
            failTarget(request, target, std::runtime_error(checks.back().error), result);
        progress_.setPosition(static_cast<std::int64_t>(checks.size()));
    }
    return checks;
}

// One batch: the plan test and the extraction of every discipline. The insert statements
// are built here, so an extraction id that is not a number fails the check, not the write.
GroupPlanRun::TargetCheck GroupPlanRun::check(const PlanTarget& target, const std::vector<PlanDiscipline>& plan)
{
    TargetCheck result;
    result.target = target;
    try {
        // Statement 0 tests for an existing plan, and statement k + 1 fetches the extraction of
        // discipline k; the answers are read below in that order.
        std::vector<std::string> statements{IndPlanStatements::existingPlan(target.contractId)};
        for (const PlanDiscipline& discipline : plan)
            statements.push_back(IndPlanStatements::extractionOf(target.contractId, discipline.curDiscipId));
        echo(statements);
        const std::vector<SqlResult> answers =
            openBatch(context_.sql, ConnectionStrings::branch(context_.profile, Database), statements);
        // Any row in the first answer means the target already has a plan.
        result.hasPlan = !answers.at(0).empty();
        for (std::size_t k = 0; k < plan.size(); ++k) {
            const SqlResult& extraction = answers.at(k + 1);
            // Only the first discipline without an extraction is named; the target gets no insert
            // for it or for any later one that lacks an extraction.
            if (extraction.empty() || extraction.columns.empty()) {
                if (result.missingDiscipline.empty())
                    result.missingDiscipline = plan[k].name;
                continue;
            }
            // The first column of the first row is the extraction id that the insert is built
            // from.
            result.inserts.push_back(IndPlanStatements::insertDiscipline(target.contractId, extraction.rows[0][0].text()));
        }
    } catch (const std::exception& error) {
        // Any throw, from building a statement or from the batch, marks only this target as
        // failed; inserts gathered so far stay in the check but are never written, since failed
        // targets are skipped.
        result.failed = true;
        result.error = error.what();
    }
    return result;
}

// A target that would get a plan but lacks an extraction stops the run before any change.
bool GroupPlanRun::reportMissingExtractions(const PlanCopyRequest& request, const std::vector<TargetCheck>& checks)
{
    const TargetCheck* first = nullptr;
    for (const TargetCheck& checked : checks) {
        // Failed targets were reported already, and a target with no missing discipline needs
        // nothing.
        if (checked.failed || checked.missingDiscipline.empty())
            continue;
        // A target that keeps its plan under Skip will not be written, so its missing extraction
        // does not matter.
        if (checked.hasPlan && request.existing == ExistingPlans::Skip)
            continue;
        // The dialog names only the first such target, while every one is logged and sent as an
        // event.
        if (!first)
            first = &checked;
        log_.addLine("   Отсутствует код выписки у студента " + checked.target.name + " по дисциплине " +
                     checked.missingDiscipline);
        context_.events.sendlog("Не смог создать индплан для " + checked.target.name + " из группы " + request.group +
                                " так как у него не нет выписки");
    }
    // With no missing extraction, the run goes on to the writes.
    if (!first)
        return true;
    log_.addLine("Создание планов было остановлено. Ни один индплан не изменен.");
    context_.dialogs.tell(
        "Ошибка", DialogIcon::Danger,
        {"Отсутствует код выписки у студента " + first->target.name +
             ". Вероятно, указан не правильный учебный план в Зарвел студенте. ",
         "Проверьте наличие выписки в Контроле листа ожидания. Если он отсутствует, обратитесь в ОТП для помощи или в "
         "отдел приказов для отмены приказа о зачислении студента или перехода на другой учебный план и исправьте его.",
         "Второй вариант, это создать новую заявку для перевода с учебного плана на учебный план с правильными данными, "
         "однако это нужно согласовывать с ОТП.",
         "Создание планов было остановлено."});
    return false;
}

// Returns true when the target got its plan, false when it was passed over.
bool GroupPlanRun::write(const PlanCopyRequest& request, const TargetCheck& check, const std::vector<PlanDiscipline>& plan)
{
    const PlanTarget& target = check.target;
    log_.addLine(" ");
    log_.addLine("-----------------------------");
    log_.addLine(" ");
    log_.addLine("Обрабатываем студента - " + target.name);
    // A skipped target is logged but sends nothing.
    if (check.hasPlan && request.existing == ExistingPlans::Skip) {
        log_.addLine("   Пропускаем студента, поскольку он уже имеет индплан...");
        return false;
    }
    const bool replacing = check.hasPlan;
    std::vector<std::string> statements;
    // The deletes of the old plan come first in the batch, so they and the inserts go through the
    // same transaction.
    if (replacing) {
        log_.addLine("   Удаляем индплан для создания нового...");
        statements.push_back(IndPlanStatements::deleteDisciplines(target.contractId));
        statements.push_back(IndPlanStatements::deleteModules(target.contractId));
    }
    log_.addLine("   Создаем новый индплан...");
    // These lines only log each discipline; the inserts themselves were built during the check.
    for (std::size_t k = 0; k < plan.size(); ++k) {
        log_.addLine("      Получаем информацию о дисциплине: " + plan[k].name);
        log_.addLine("      Добавляем в Индплан: " + plan[k].name);
    }
    statements.insert(statements.end(), check.inserts.begin(), check.inserts.end());
    // The transport registration is the last statement of the batch, after every insert.
    statements.push_back(IndPlanStatements::transportEvent(target.contractId));
    echo(statements);
    // A throw here reaches writeTarget, which records the failure; the log and event lines below
    // are written only after success.
    executeBatchInTransaction(context_.sql, ConnectionStrings::branch(context_.profile, Database), statements);
    if (replacing)
        context_.events.sendlog("Успешно удалил индплан для создания нового у студента " + target.name);
    log_.addLine("   Индплан успешно создан. Делаем экспорт в центр ЗАРВЕЛ.");
    log_.addLine("   Экспорт успешно завершен.");
    context_.events.sendlog("Успешно создал индплан для " + target.name + " из группы " + request.group +
                            " на основе Инплана у студента " + request.source.fullName());
    return true;
}

void GroupPlanRun::failTarget(const PlanCopyRequest& request, const PlanTarget& target, const std::exception& error,
                              PlanCopyResult& result)
{
    result.anyFailed = true;
    log_.addLine("   Не удалось создать индплан для " + target.name + ": " + error.what());
    context_.events.sendlog("Не смог создать индплан для " + target.name + " из группы " + request.group +
                            " на основе Инплана у студента " + request.source.fullName());
    // After a stop request the failure is only logged, with no dialog to dismiss.
    if (progress_.stopRequested())
        return;
    context_.dialogs.tell("Ошибка", DialogIcon::Error,
                          {TargetError, "Студент: " + target.name, "Расширенная ошибка:", error.what()});
}

void GroupPlanRun::showSummary(const PlanCopyRequest& request, int created)
{
    std::string line;
    // Under Skip, a zero count may mean every checked student already had a plan, so that case
    // gets its own wording.
    if (created == 0 && request.existing == ExistingPlans::Skip)
        line = "Не создано ни одного Индивидуального учебного плана. Вероятно не выбран ни один студент или все студенты "
               "имеют индивидуальный план. Возможно вы пытаетесь создать студенту его собственный план.";
    else if (created == 0)
        line = "Не создано ни одного Индивидуального учебного плана. Вероятно не выбран ни один студент. Возможно вы "
               "пытаетесь создать студенту его собственный план.";
    else
        line = "Cоздано " + std::to_string(created) +
               " учебных планов. Не забудьте произвести транспортировку в Зарвел-Студент для отправлки созданных "
               "индпланов в Москву.";
    context_.dialogs.tell("Готово", DialogIcon::Success, {line});
}

// The echo of each statement of a batch, each followed by the blank line of a statement sent.
void GroupPlanRun::echo(const std::vector<std::string>& statements)
{
    for (const std::string& statement : statements) {
        SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
        log_.addLine(" ");
    }
}

}  // namespace zt
