/*
 * Hands a pending update over to the updater when the program ends; a dropped hand-over writes its
 * reason to MainLog and the event log.
 */
#include "shell/core/MainExit.h"

#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "dbservice/core/UpdateHandOver.h"
#include "platform/LogSink.h"

namespace zt {

bool MainExit::handOverToUpdater(AppContext& context, long processId)
{
    const UpdateFiles files{context.programFolder, context.executableFolder};
    const UpdateHandOver::Outcome outcome = UpdateHandOver::start(files, context.launcher, processId, false);
    // Any result other than Dropped writes no line.
    if (outcome.result == UpdateHandOver::Result::Dropped) {
        const std::string line = UpdateHandOver::droppedLine(outcome.reason);
        context.mainLog.addLine(line);
        context.events.sendlog(line);
    }
    return outcome.result == UpdateHandOver::Result::Started;
}

}  // namespace zt
