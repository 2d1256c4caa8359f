/*
 * Removes a study contract's waiting list from dbProgressRegister in two deletes: first the
 * TrainingProduct_Lesson links of the contract's personal lessons, then the personal lessons
 * themselves. remove checks that a contract was chosen, asks for confirmation, shows the
 * statements through replaceLog, and runs both statements as one batch. It then reports the
 * outcome by dialog, log pane and event record. loadContracts feeds the chooser.
 */
#include "academic/core/WaitingListRemoval.h"

#include "academic/core/AcademicStatements.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlBatches.h"
#include "platform/SqlClient.h"

namespace zt {

// The subquery finds links through PersonalLesson rows. It must therefore run before
// deletePersonalLessons, or it would find nothing to delete.
std::string WaitingListRemoval::deleteProductLinks(const std::string& contractId)
{
    return AcademicStatements::joined(
        {"USE  DBProgressRegister", "DELETE FROM dbProgressRegister.dbo.TrainingProduct_Lesson ",
         "WHERE PersonalLessonID IN (SELECT PersonalLessonID FROM dbProgressRegister.dbo.PersonalLesson WHERE "
         "StudyContractID",
         "= " + SqlText::integer(contractId) + ")"});
}

std::string WaitingListRemoval::deletePersonalLessons(const std::string& contractId)
{
    return AcademicStatements::joined({"USE  DBProgressRegister", "DELETE FROM         PersonalLesson",
                                       "WHERE   StudyContractID = " + SqlText::integer(contractId)});
}

WaitingListRemoval::WaitingListRemoval(AppContext& context, LogSink& log) : context_(context), log_(log) {}

std::optional<std::vector<StudentContract>> WaitingListRemoval::loadContracts()
{
    return loadFrameContracts(context_, LoadError);
}

// Every path that returns false has either shown a dialog or been declined by the user. true is
// returned only after both statements ran without an exception.
bool WaitingListRemoval::remove(const ChosenContract& chosen, const ReplaceLog& replaceLog)
{
    if (!chosen.contract) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {IndPlanRemoval::NothingChosen});
        return false;
    }
    if (!context_.dialogs.askYesNo("Внимание", DialogIcon::Warning,
                                   {"Если удалить лист ожидания, студент не сможет заниматься в программах таких как "
                                    "ZADUZU или 5+ пока его не создадут заного.",
                                    "Вы действительно хотите удалить лист ожидания для контракта " + chosen.contractText +
                                        "?"}))
        return false;
    try {
        const std::string& id = chosen.contract->contractId;
        // The order inside the vector is the order the batch runs in: the links first, then the
        // lessons they point to.
        const std::vector<std::string> statements{deleteProductLinks(id), deletePersonalLessons(id)};
        // The statements are shown before execution, so the pane holds them even when the batch
        // then fails.
        replaceLog(statementLines(statements));
        executeBatchInTransaction(context_.sql, ConnectionStrings::branch(context_.profile, "dbProgressRegister"),
                                               statements);
    } catch (const std::exception& error) {
        log_.addLine("Лист ожидания не удален: " + std::string(error.what()));
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"Не удалось удалить лист ожидания для " + chosen.studentText + "!"});
        context_.events.sendlog("Не смог удалить лист ожидания для " + chosen.studentText);
        return false;
    }
    context_.dialogs.tell("Готово", DialogIcon::Success,
                          {"Лист ожидания для контракта " + chosen.contractText + " был удален успешно.",
                           "Не забудьте пересоздать его заного, для возможности работы студенту через программу "
                           "\"Формирование листа ожидания\"."});
    log_.addLine("Лист ожидания был удален успешно.");
    context_.events.sendlog("Успешно удалил Лист ожидания для " + chosen.studentText);
    return true;
}

}  // namespace zt
