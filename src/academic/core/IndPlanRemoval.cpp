/*
 * Removes a chosen contract's individual plan after a yes/no question. The two delete statements
 * are built from the contract id and shown in the log pane through the caller's ReplaceLog. They
 * then run as one batch in a transaction on the dbIplanningF branch connection. Success and
 * failure each write a log line and send an event, and a failure also shows an error dialog.
 * loadContracts delegates to loadFrameContracts, which reads the contract list of
 * dbProgressRegister and turns any exception into an error dialog and an empty optional.
 */
#include "academic/core/IndPlanRemoval.h"

#include "academic/core/AcademicStatements.h"
#include "academic/core/IndPlanStatements.h"
#include "common/TextFile.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlBatches.h"
#include "platform/SqlClient.h"

namespace zt {

// Catches every std::exception, whether from the connection or from building contracts out of the
// result, so the caller only ever sees nullopt after the dialog; the exception text itself is not
// shown.
std::optional<std::vector<StudentContract>> loadFrameContracts(AppContext& context, const char* errorLine)
{
    try {
        return StudentContract::fromResult(context.sql.open(
            ConnectionStrings::branch(context.profile, "dbProgressRegister"), AcademicStatements::contractList()));
    } catch (const std::exception&) {
        context.dialogs.tell("Ошибка", DialogIcon::Error, {errorLine});
        return std::nullopt;
    }
}

// Splitting each statement lets the pane show one line per entry. Example: two statements of three
// lines each give eight lines, with the " " line after each statement.
std::vector<std::string> statementLines(const std::vector<std::string>& statements)
{
    std::vector<std::string> lines;
    for (const auto& statement : statements) {
        for (auto& line : TextFile::splitLines(statement))
            lines.push_back(std::move(line));
        lines.push_back(" ");
    }
    return lines;
}

IndPlanRemoval::IndPlanRemoval(AppContext& context, LogSink& log) : context_(context), log_(log) {}

std::optional<std::vector<StudentContract>> IndPlanRemoval::loadContracts()
{
    return loadFrameContracts(context_, LoadError);
}

bool IndPlanRemoval::remove(const ChosenContract& chosen, const ReplaceLog& replaceLog)
{
    // A missing contract and a refused question both return false, but only this case shows a
    // dialog.
    if (!chosen.contract) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {NothingChosen});
        return false;
    }
    if (!context_.dialogs.askYesNo("Внимание", DialogIcon::Warning,
                                   {"Вы действительно хотите удалить весь индплан для контракта " + chosen.contractText +
                                    "?"}))
        return false;
    try {
        const std::string& id = chosen.contract->contractId;
        // Disciplines come before modules; the batch sends them in this order.
        const std::vector<std::string> statements{IndPlanStatements::removeDisciplines(id),
                                                  IndPlanStatements::removeModules(id)};
        // The pane is replaced before execution, so the statements stay visible even when the
        // batch then fails.
        replaceLog(statementLines(statements));
        // Everything from building the statements onward is inside the try, so a refused id from
        // SqlText::integer also ends in the catch below.
        executeBatchInTransaction(context_.sql, ConnectionStrings::branch(context_.profile, "dbIplanningF"), statements);
        log_.addLine("Индплан был удален успешно. Пересоздайте его через Зарвел-Индплан-Методист, после чего произведите "
                     "экспорт в ЗАРВЕЛ и сделайте транспортировку в Зарвел-Студент. Далее прогоните DTS (Lesson и Reckon) "
                     "и создайте лист ожидания.");
        context_.events.sendlog("Успешно удалил Индплан для " + chosen.studentText);
        return true;
    } catch (const std::exception& error) {
        log_.addLine("Индплан не удален: " + std::string(error.what()));
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {"Не удалось удалить индплан для " + chosen.studentText + "!"});
        context_.events.sendlog("Не смог удалить Индплан для " + chosen.studentText);
        return false;
    }
}

}  // namespace zt
