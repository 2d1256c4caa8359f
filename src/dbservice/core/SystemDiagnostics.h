#pragma once
// System diagnostics without the window: whether the public web site, the central server
// (and its SQL Server) and the transport server answer, each written into the pane and
// reported for the colour of its check box. Every check waits at most 5 seconds; a check
// never stops the run. Run off the UI thread.

#include <functional>
#include <string>

namespace zt {

class LogSink;
class Pinger;
class TcpProbe;
struct Addresses;

struct DiagEndpoints {
    std::string publicSite;
    std::string centralServer;
    std::string transportServer;
    int sqlPort = 1433;

    static DiagEndpoints from(const Addresses& addresses);
};

class SystemDiagnostics {
public:
    static constexpr int TimeoutMs = 5000;
    enum class Check { PublicSite, Central, Transport };
    // Called after each check with the box to colour and whether it was answered.
    using Colour = std::function<void(Check, bool answered)>;

    SystemDiagnostics(Pinger& pinger, TcpProbe& tcp, LogSink& pane);

    // "Проверка подключения " + the transport server + " (транспорт)".
    static std::string transportCaption(const DiagEndpoints& endpoints);

    // "Начать проверку" with the boxes ticked as given. The SQL Server step runs whatever
    // the boxes say, as a TCP connection to its port; its outcome colours the central box.
    void run(const DiagEndpoints& endpoints, bool publicSite, bool central, bool transport, const Colour& colour);
    // One echo request: true when a reply with a time-to-live above zero came back.
    bool ping(const std::string& host);
    // Whether the SQL Server accepts a connection.
    bool connectSql(const std::string& host, int port);

private:
    Pinger& pinger_;
    TcpProbe& tcp_;
    LogSink& pane_;
};

}  // namespace zt
