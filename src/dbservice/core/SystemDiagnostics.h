#pragma once
// System diagnostics without the window: whether the public web site, the central server
// (and its SQL Server) and the transport server answer, each written into the pane and
// reported for the colour of its check box. Every check waits at most 5 seconds; a check
// never stops the run. Run off the UI thread.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zt {

class LogSink;
class Pinger;
class TcpProbe;

// The hosts the checks reach. Compiled in; the keys PingSearchSite, PingCentral,
// PingTransport and PingSqlPort of Addresses.ini (read like the program's other addresses)
// override them.
struct DiagEndpoints {
    std::string publicSite = "ya.ru";
    std::string centralServer;  // the host of the central database
    std::string transportServer = "transport.zarvel.example";
    int sqlPort = 1433;

    static DiagEndpoints defaults();
    static DiagEndpoints fromLines(const std::vector<std::string>& lines);
    // A missing or unreadable file leaves the defaults.
    static DiagEndpoints load(const std::filesystem::path& programFolder);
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
