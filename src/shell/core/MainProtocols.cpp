/*
 * Action 9: after the user confirms, it runs sp_CreateProtocols on the branch's dbRORUDResult
 * connection and reports the outcome in a dialog, MainLog and the event log.
 */
#include "shell/core/MainProtocols.h"

#include <exception>

#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"
#include "platform/SqlConnectionError.h"

namespace zt {

std::string MainProtocols::statement() { return SqlText::joinLines({"Use dbRORUDResult", "exec sp_CreateProtocols "}); }

bool MainProtocols::create(AppContext& context)
{
    const bool confirmed = context.dialogs.askYesNo(
        "Подтверждение", DialogIcon::Question,
        {"Перед созданием протоколов никто не должен делать задания в ZADUZU, иначе их придется делать заного. "
         "Продолжить? "});
    // Declining returns before any statement is echoed or run.
    if (!confirmed)
        return false;
    try {
        SqlEcho::write(context.mainLog, context.settings.showSqlQuery, statement());
        // The connection string is built from the profile for dbRORUDResult, not taken from the
        // session's central connection.
        context.sql.execute(ConnectionStrings::branch(context.profile, "dbRORUDResult"), statement());
    } catch (const SqlConnectionError&) {
        context.dialogs.tell("Ошибка", DialogIcon::Error, {ConnectionFailed});
        context.events.sendlog("Не смог создать протоколы в ZADUZU");
        return false;
    } catch (const std::exception& error) {
        // The server was reached and refused the procedure: the connection is not to blame.
        context.dialogs.tell("Ошибка", DialogIcon::Error,
                             {"Не удалось создать протоколы: сервер вернул ошибку процедуры sp_CreateProtocols.",
                              "Расширенная ошибка:", error.what()});
        context.events.sendlog("Не смог создать протоколы в ZADUZU");
        return false;
    }
    // The success line and event are written only when execute returned without throwing.
    context.mainLog.addLine("Протоколы были успешно созданы!");
    context.events.sendlog("Успешно создал протоколы в ZADUZU");
    return true;
}

}  // namespace zt
