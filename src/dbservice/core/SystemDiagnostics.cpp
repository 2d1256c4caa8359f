/*
 * Loads the diagnostic endpoints, with keys from Addresses.ini laid over the compiled defaults,
 * and runs the checks against them. run checks the public site, the central server, its SQL port
 * and the transport server, in that order. It writes lines to the pane and calls the colour
 * callback after each check. ping and connectSql return booleans and write their own failure
 * details.
 */
#include "dbservice/core/SystemDiagnostics.h"

#include <exception>
#include <utility>

#include "common/KeyLookup.h"
#include "common/TextFile.h"
#include "config/core/Addresses.h"
#include "config/core/ConnectionStrings.h"
#include "platform/LogSink.h"
#include "platform/Pinger.h"
#include "platform/TcpProbe.h"

namespace zt {

DiagEndpoints DiagEndpoints::defaults()
{
    // Only the central server is set here; the other fields keep their member defaults.
    DiagEndpoints endpoints;
    endpoints.centralServer = ConnectionStrings::DefaultIntranetServer;
    return endpoints;
}

DiagEndpoints DiagEndpoints::fromLines(const std::vector<std::string>& lines)
{
    DiagEndpoints endpoints = defaults();
    // A key overrides its field only when it has a non-empty value.
    for (auto [key, field] : {std::pair{"PingSearchSite", &DiagEndpoints::publicSite},
                              std::pair{"PingCentral", &DiagEndpoints::centralServer},
                              std::pair{"PingTransport", &DiagEndpoints::transportServer}}) {
        std::string value = KeyLookup::find(lines, key);
        if (!value.empty())
            endpoints.*field = std::move(value);
    }
    try {
        // std::stoi throws when the value is absent or does not start with a number, which keeps
        // 1433. It reads leading digits, so "1500x" gives 1500. A number outside 1..65535, such as
        // 70000, is ignored.
        const int port = std::stoi(KeyLookup::find(lines, "PingSqlPort"));
        if (port > 0 && port < 65536)
            endpoints.sqlPort = port;
    } catch (const std::exception&) {
        // Absent or not a number: the SQL Server's own port.
    }
    return endpoints;
}

DiagEndpoints DiagEndpoints::load(const std::filesystem::path& programFolder)
{
    const auto file = programFolder / Addresses::FileName;
    try {
        if (std::filesystem::exists(file))
            return fromLines(TextFile::readLines(file, KeyLookup::MaxLines));
    } catch (const std::exception&) {
        // An unreadable file counts as absent, as it does for the other addresses.
    }
    return defaults();
}

SystemDiagnostics::SystemDiagnostics(Pinger& pinger, TcpProbe& tcp, LogSink& pane)
    : pinger_(pinger), tcp_(tcp), pane_(pane)
{
}

std::string SystemDiagnostics::transportCaption(const DiagEndpoints& endpoints)
{
    return "Проверка подключения " + endpoints.transportServer + " (транспорт)";
}

void SystemDiagnostics::run(const DiagEndpoints& endpoints, bool publicSite, bool central, bool transport,
                            const Colour& colour)
{
    if (publicSite) {
        pane_.addLine("Пингуем Яндекс...");
        const bool answered = ping(endpoints.publicSite);
        pane_.addLine(answered ? "   Яндекс ответил" : "   Яндекс не ответил");
        colour(Check::PublicSite, answered);
    }
    pane_.addLine(" ");
    if (central) {
        pane_.addLine("Пингуем сервер Зарвел-LoolKit...");
        const bool answered = ping(endpoints.centralServer);
        pane_.addLine(answered ? "   Сервер ответил" : "   Сервер не ответил");
        colour(Check::Central, answered);
    }
    // The SQL step runs even when the central box is unticked and reports under Central. With the
    // box ticked, the callback gets Central twice: the ping result first, then the SQL result.
    pane_.addLine("Проверка поднятого SQL...");
    const bool sqlUp = connectSql(endpoints.centralServer, endpoints.sqlPort);
    pane_.addLine(sqlUp ? "   Сервер SQL ответил" : "   Сервер SQL не ответил");
    colour(Check::Central, sqlUp);
    pane_.addLine(" ");
    if (transport) {
        pane_.addLine("Пингуем Сервер-Транспорта...");
        const bool answered = ping(endpoints.transportServer);
        pane_.addLine(answered ? "   Сервер ответил" : "   Сервер не ответил");
        colour(Check::Transport, answered);
    }
    pane_.addLine(" ");
}

bool SystemDiagnostics::ping(const std::string& host)
{
    const PingReply reply = pinger_.ping(host, TimeoutMs, pane_);
    if (reply.sendFailed) {
        // Without permission the host may well be up: say what stopped the check instead.
        pane_.addLine(reply.notPermitted ? reply.error : "   " + reply.error);
        if (!reply.notPermitted)
            pane_.addLine("Сервер " + host + " не активен");
        return false;
    }
    if (reply.replied)
        pane_.addLine("   Эхо-ответ");
    if (!reply.replied || reply.from == "0.0.0.0")
        return false;
    return reply.ttl != 0;
}

bool SystemDiagnostics::connectSql(const std::string& host, int port)
{
    const TcpProbeResult result = tcp_.connect(host, port, TimeoutMs);
    // Only a failed connection writes a line: the probe's error text, indented.
    if (!result.connected)
        pane_.addLine("   " + result.error);
    return result.connected;
}

}  // namespace zt
