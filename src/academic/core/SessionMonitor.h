#pragma once
// The running sessions of the testing system: reading them, cancelling one, and the
// automatic cancelling of every later session of a contract that already has an earlier
// one running (compared by StudyContractID, so blocked students, whose numbers are all
// empty, are never taken for one another; each later session is cancelled once).
//
// A failure of a timed refresh or of the automatic cancelling goes to the log pane; it
// shows its dialog only when no dialog was shown since the user last did something, so a
// broken connection never stacks dialogs tick after tick.

#include <optional>
#include <string>
#include <vector>

namespace zt {

struct AppContext;
class LogSink;
struct Session;

struct RunningSession {
    std::string student;         // surname, name and second name
    std::string contractNumber;
    std::string startTime;       // as the grid shows it
    std::string productName;
    std::string productCode;
    std::string sessionId;       // without the braces of the identifier's text form
    std::string contractId;      // StudyContractID
    bool operator==(const RunningSession&) const = default;
};

class SessionMonitor {
public:
    SessionMonitor(AppContext& context, LogSink& log);

    // Cancelling needs an access level above 4.
    static bool mayCancel(const Session& session);
    // Grid rows of the later sessions of each contract, in order; the earliest stays.
    static std::vector<std::size_t> laterSessions(const std::vector<RunningSession>& sessions);

    // The sessions running now; none after a failure. manualInterval: the interval list is on
    // "Вручную" (only then is the refresh recorded in the event log).
    std::optional<std::vector<RunningSession>> refresh(bool manualInterval);
    // A timer tick: the refresh, then, when asked, the automatic cancelling over its rows.
    std::optional<std::vector<RunningSession>> tick(bool autoCancel);
    // Asks, then cancels the session; true when it was cancelled.
    bool cancelChosen(const RunningSession& session);

    // The user did something: the next failure may show its dialog again.
    void userActed() { dialogShown_ = false; }

private:
    std::optional<std::vector<RunningSession>> read(bool manualInterval, bool timed);
    void cancelLater(const std::vector<RunningSession>& sessions);
    void cancel(const RunningSession& session);
    void reportFailure(const char* first, const std::exception& error, bool timed);

    AppContext& context_;
    LogSink& log_;
    bool dialogShown_ = false;
};

}  // namespace zt
