#pragma once
// Follows one testing session's mark on its way into the marks databases: does the session
// exist and have a protocol (dbRORUDResult), did the protocol give a module mark
// (dbProgressRegister), and did that mark reach dbProgress. Every step is written to the
// log; a passed step's line ends with " ОК". Every statement goes on the connection of
// dbRORUDResult and names its own database in its first line. A failed statement is thrown.

#include <string>

namespace zt {

struct AppContext;
class LogSink;

// Where the tracing stopped.
enum class TraceEnd { NoIdentifier, SessionMissing, NotProtocolled, RegisterMarkMissing, ProgressMarkMissing, Complete };

class MarkTrace {
public:
    static constexpr const char* FinishedLine = "Трассировка закончена.";

    MarkTrace(AppContext& context, LogSink& log);

    // identifier: the session's id without braces.
    TraceEnd run(const std::string& identifier);

private:
    struct Session {
        std::string protocolId;
        std::string contractId;
        std::string productId;
    };

    TraceEnd checkSession(const std::string& identifier, Session& session);
    TraceEnd checkRegister(const Session& session, std::string& markId);
    TraceEnd checkProgress(const std::string& markId);
    void notFound(const char* hint);

    AppContext& context_;
    LogSink& log_;
    std::string connection_;
};

}  // namespace zt
