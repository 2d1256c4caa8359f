/*
 * settle first tries to complete the journaled swap and install the update. If that throws, it
 * tries to roll the swap back. In both failure cases it removes the marker and writes a report
 * carrying the reason.
 */
#include "dbservice/core/InterruptedUpdate.h"

#include <exception>

#include "dbservice/core/ProgramSwap.h"
#include "dbservice/core/UpdateReport.h"

namespace zt {

InterruptedUpdate::Outcome InterruptedUpdate::settle(ProgramSwap& swap, const UpdateFiles& files)
{
    std::string failure;
    try {
        // recover returning false means no swap was under way: the outcome is Nothing with an
        // empty reason, and the marker and report are left alone.
        if (!swap.recover())
            return {};
        UpdateMarker::finishInstall(files);
        return {Result::Finished, {}};
    } catch (const std::exception& error) {
        failure = error.what();
    }
    Outcome outcome;
    try {
        swap.abandon();
        outcome = {Result::Undone, "прерванная установка не завершилась (" + failure +
                                       ") и отменена, возвращены прежние файлы программы"};
    } catch (const std::exception& undo) {
        outcome = {Result::Stuck, "прерванную установку не удалось ни завершить (" + failure + "), ни отменить (" +
                                      undo.what() + "); её попробует завершить следующий запуск"};
    }
    UpdateMarker::discard(files);
    UpdateReport::write(files, "программа обновления: " + outcome.reason);
    return outcome;
}

}  // namespace zt
