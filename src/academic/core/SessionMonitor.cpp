/*
 * Lists running sessions and cancels them. refresh reads on the user's request and tick reads on a
 * timer; tick can also cancel every session of a contract after its first, where sessions are
 * ordered by start time. cancelChosen asks before cancelling the selected session. Cancelling
 * deletes the state rows and then the session as one transaction batch. Failures are always
 * logged, while dialogShown_ lets a timed failure show a dialog only when none has been shown yet.
 */
#include "academic/core/SessionMonitor.h"

#include <map>

#include "academic/core/RorudStatements.h"
#include "common/DisplayDate.h"
#include "common/SqlEcho.h"
#include "common/TextTrim.h"
#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/EventRecorder.h"
#include "config/core/SoundGate.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "platform/SqlBatches.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

const char* const Database = "dbRORUDResult";
const char* const CancelFailed = "Не удалось удалить сессию в ZADUZU.";

// The identifier's text without its braces; a text without them (as the ODBC driver gives
// a uniqueidentifier) stays whole.
std::string sessionIdOf(const std::string& text)
{
    // Example: "{ABC}" gives "ABC".
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        return text.substr(1, text.size() - 2);
    return text;
}

RunningSession sessionOf(const SqlRow& row)
{
    // Indexes follow runningSessions. The contract id is trimmed so that equal contracts compare
    // equal in laterSessions.
    return {row[0].text() + " " + row[1].text() + " " + row[2].text(),
            row[3].text(),
            displayDateTime(row[4].text()),
            row[5].text(),
            row[6].text(),
            sessionIdOf(row[7].text()),
            trimmedText(row[8].text())};
}

std::string sessionText(const RunningSession& session)
{
    return session.student + " занятие \"" + session.productName + "\" запущенное в " + session.startTime;
}

}  // namespace

SessionMonitor::SessionMonitor(AppContext& context, LogSink& log) : context_(context), log_(log) {}

bool SessionMonitor::mayCancel(const Session& session)
{
    try {
        // A level that is not a number, or is out of range, gives false. Example: "5" allows
        // cancelling, "4" does not.
        return std::stoi(session.levelAccess) > 4;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::size_t> SessionMonitor::laterSessions(const std::vector<RunningSession>& sessions)
{
    // The first index seen for each contract is kept, and every later one is returned. Example:
    // contracts A, B, A, A give indexes 2 and 3. Rows with no contract are skipped.
    std::map<std::string, std::size_t> earliest;
    std::vector<std::size_t> later;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const std::string& contract = sessions[i].contractId;
        if (contract.empty())
            continue;
        if (!earliest.emplace(contract, i).second)
            later.push_back(i);
    }
    return later;
}

void SessionMonitor::reportFailure(const char* first, const std::exception& error, bool timed)
{
    log_.addLine(std::string(first) + " " + error.what());
    // A dialog from a user action always shows, and it also stops later timed dialogs.
    if (timed && dialogShown_)
        return;
    dialogShown_ = true;
    context_.dialogs.tell("Ошибка", DialogIcon::Error,
                          {first, "Проверьте строку подключения к dbRORUDResult.", "", "Расширенная ошибка:", error.what()},
                          "Ок");
}

std::optional<std::vector<RunningSession>> SessionMonitor::refresh(bool manualInterval)
{
    return read(manualInterval, false);
}

std::optional<std::vector<RunningSession>> SessionMonitor::read(bool manualInterval, bool timed)
{
    try {
        const SqlResult result =
            context_.sql.open(ConnectionStrings::branch(context_.profile, Database), RorudStatements::runningSessions());
        // Checked because sessionOf reads columns 0 to 8.
        if (result.columns.size() < 9)
            throw SqlError("The session list has " + std::to_string(result.columns.size()) + " columns, 9 expected");
        std::vector<RunningSession> sessions;
        for (const SqlRow& row : result.rows)
            sessions.push_back(sessionOf(row));
        // An empty list is logged and records no event, even on a manual refresh.
        if (sessions.empty()) {
            log_.addLine("Нет запущенных занятий.");
            return sessions;
        }
        if (manualInterval)
            context_.events.sendlog("Успешно получил список запущенных занятий в ZADUZU.");
        log_.addLine("Занятия успешно получены.");
        return sessions;
    } catch (const std::exception& error) {
        reportFailure("Не удалось получить список открытых сессии в ZADUZU.", error, timed);
        return std::nullopt;
    }
}

std::optional<std::vector<RunningSession>> SessionMonitor::tick(bool autoCancel)
{
    log_.addLine("Автоматическое обновление...");
    // Timer reads never record the event and show a dialog only while none has been shown.
    auto sessions = read(false, true);
    if (sessions && autoCancel)
        cancelLater(*sessions);
    return sessions;
}

void SessionMonitor::cancelLater(const std::vector<RunningSession>& sessions)
{
    bool cancelledAny = false;
    for (std::size_t row : laterSessions(sessions)) {
        const RunningSession& session = sessions[row];
        try {
            cancel(session);
            cancelledAny = true;
            log_.addLine("Найдено и отменено у студента " + sessionText(session));
            context_.events.sendlog("Автоматическое удаление у студента " + sessionText(session));
        } catch (const std::exception& error) {
            // Unlike a manual cancel, a failed session here is reported and the loop goes on with
            // the next one.
            reportFailure(CancelFailed, error, true);
        }
    }
    // The warning sound plays when at least one session was cancelled; otherwise the info sound
    // plays, even when no later session was found.
    SoundGate(context_.programFolder, context_.settings, context_.sound)
        .play(SoundUse::RunningLessonsMonitor, cancelledAny ? SoundEventId::DialogWarning : SoundEventId::DialogInfo);
}

bool SessionMonitor::cancelChosen(const RunningSession& session)
{
    // userActed is called on every attempt, including one with no session chosen.
    userActed();
    // An empty id means no row is chosen.
    if (session.sessionId.empty()) {
        log_.addLine("Не выбрано занятие: отменять нечего.");
        return false;
    }
    if (!context_.dialogs.askYesNo("Подтверждение", DialogIcon::Question,
                                   {"Отменить у студента " + sessionText(session) + "?"}))
        return false;
    try {
        cancel(session);
    } catch (const std::exception& error) {
        reportFailure(CancelFailed, error, false);
        return false;
    }
    log_.addLine("Отменено у студента " + sessionText(session));
    context_.events.sendlog("Удаление у студента " + sessionText(session));
    return true;
}

// The state rows first, the session second, in one transaction.
void SessionMonitor::cancel(const RunningSession& session)
{
    const std::vector<std::string> statements{RorudStatements::deleteSessionState(session.sessionId),
                                              RorudStatements::deleteSession(session.sessionId)};
    // The statements are echoed before the batch runs, so they reach the log even when it fails.
    for (const auto& statement : statements)
        SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
    executeBatchInTransaction(context_.sql, ConnectionStrings::branch(context_.profile, Database), statements);
}

}  // namespace zt
