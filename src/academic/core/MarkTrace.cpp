/*
 * Runs the tracing's three look-ups in order on one dbRORUDResult connection and logs each step.
 * Each check returns TraceEnd::Complete to let the next one run, and fills what the next one
 * needs: checkSession fills the protocol, contract and product ids, and checkRegister fills the
 * mark id. The first check that does not complete decides the result. The finished line is logged
 * on every path that returns normally; a thrown statement failure skips it.
 */
#include "academic/core/MarkTrace.h"

#include "academic/core/BracedId.h"
#include "academic/core/MarkStatements.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {

namespace {

const std::string Passed = " ОК";
const std::string CheckingMark = "   Проверка оценки...";

}  // namespace

MarkTrace::MarkTrace(AppContext& context, LogSink& log) : context_(context), log_(log) {}

TraceEnd MarkTrace::run(const std::string& identifier)
{
    // The connection string is read again on each run, so a changed profile applies to the next
    // trace.
    connection_ = ConnectionStrings::branch(context_.profile, "dbRORUDResult");
    // Stays NoIdentifier only when the identifier is empty.
    TraceEnd end = TraceEnd::NoIdentifier;
    if (identifier.empty()) {
        log_.addLine("Не указан идендификатор оценки для проверки.");
    } else {
        log_.addLine("Запуск трассировки " + identifier);
        Session session;
        std::string markId;
        end = checkSession(identifier, session);
        if (end == TraceEnd::Complete)
            end = checkRegister(session, markId);
        if (end == TraceEnd::Complete)
            end = checkProgress(markId);
    }
    log_.addLine(FinishedLine);
    return end;
}

// Logs a blank line, the not-found line and, when hint is non-null, the hint; checkSession passes
// null.
void MarkTrace::notFound(const char* hint)
{
    log_.addLine("   ");
    log_.addLine("Оценка не найдена в этой базе.");
    if (hint)
        log_.addLine(hint);
}

TraceEnd MarkTrace::checkSession(const std::string& identifier, Session& session)
{
    log_.addLine("Проверка оценки в dbRORUDResult: ");
    const SqlResult found = context_.sql.open(connection_, MarkStatements::traceSession(identifier));
    if (found.empty()) {
        notFound(nullptr);
        return TraceEnd::SessionMissing;
    }
    // Only the first row is read; further sessions that the LIKE match returns are ignored.
    const SqlValue& protocol = found.field(0, "ProtocolID");
    if (protocol.isNull()) {
        log_.addLine("   Проверка на создание протокола...");
        log_.addLine("   ");
        log_.addLine("Оценка не запротоколирована. ");
        log_.addLine("Создайте протокол через Zaduzu --> Создание протоколов.");
        return TraceEnd::NotProtocolled;
    }
    // The protocol id is stored as BracedId::bare gives it. The contract and product ids are kept
    // as text, and checkRegister later turns them into integers through the statement.
    session = {BracedId::bare(protocol.text()), found.field(0, "StudyContractID").text(), found.field(0, "TPID").text()};
    log_.addLine("   Проверка на создание протокола..." + Passed);
    return TraceEnd::Complete;
}

TraceEnd MarkTrace::checkRegister(const Session& session, std::string& markId)
{
    log_.addLine("Проверка оценки в dbProgressRegister:");
    const SqlResult found = context_.sql.open(
        connection_, MarkStatements::traceRegisterMark(session.protocolId, session.productId, session.contractId));
    if (found.empty()) {
        log_.addLine(CheckingMark);
        notFound("Попробуйте пересоздать протокол оценки.");
        return TraceEnd::RegisterMarkMissing;
    }
    markId = BracedId::bare(found.field(0, "ModMarkID").text());
    log_.addLine(CheckingMark + Passed);
    return TraceEnd::Complete;
}

TraceEnd MarkTrace::checkProgress(const std::string& markId)
{
    log_.addLine("Проверка оценки в dbProgress:");
    const std::string statement = MarkStatements::traceProgressMark(markId);
    // The export may be just under way: a mark not found is looked for once more.
    bool found = !context_.sql.open(connection_, statement).empty();
    if (!found)
        found = !context_.sql.open(connection_, statement).empty();
    // Reached only when both lookups came back empty.
    if (!found) {
        log_.addLine(CheckingMark);
        notFound("Произведите экспорт оценок через Импорт-Экспорт.");
        return TraceEnd::ProgressMarkMissing;
    }
    log_.addLine(CheckingMark + Passed);
    return TraceEnd::Complete;
}

}  // namespace zt
