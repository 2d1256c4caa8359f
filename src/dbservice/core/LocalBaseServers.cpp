/*
 * Builds and runs the statements that list, add and delete rows of the Servers table in the local
 * base, reporting each attempt in the pane. add() and remove() build their statement through
 * SqlText and turn SqlInputError into a pane line without sending anything. send() shows the
 * statement, executes it and returns the refreshed list, or logs a failure line and returns
 * nullopt. serverIdOf() takes a row of a list result and gives the ServerID that remove() expects.
 */
#include "dbservice/core/LocalBaseServers.h"

#include <exception>

#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "config/core/LocalBaseConnection.h"
#include "dbservice/core/LocalBasePane.h"

namespace zt {
namespace {

// The lines are joined with CR LF into one statement text; the pane receives the separate lines.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

std::string refusalLine(const std::string& filialId)
{
    // A blank or whitespace-only filial number is reported as unknown. Any other value is quoted
    // as not a number, for example "12a".
    const std::string reason = filialId.find_first_not_of(" \t") == std::string::npos
                                   ? "не известен"
                                   : "\"" + filialId + "\" не является числом";
    return "Сервер не добавлен: номер филиала " + reason + ". Авторизуйтесь в программе и повторите попытку.";
}

}  // namespace

LocalBaseServers::LocalBaseServers(AppContext& context, LocalBasePane& pane) : context_(context), pane_(pane) {}

const char* LocalBaseServers::protocolName(ServerProtocol protocol)
{
    switch (protocol) {
    case ServerProtocol::Ftp: return "FTP";
    case ServerProtocol::Http: return "HTTP";
    case ServerProtocol::NetBios: return "NetBIOS";
    }
    return "";
}

ServerEntry LocalBaseServers::stored(const ServerEntry& entry, ServerProtocol protocol)
{
    // Only NetBIOS entries are changed; other protocols are stored as typed.
    if (protocol != ServerProtocol::NetBios)
        return entry;
    // For NetBIOS only the name and folder are kept, and server, login, password and port are each
    // stored as a single space.
    return {entry.name, " ", " ", " ", " ", entry.folder};
}

std::vector<std::string> LocalBaseServers::listLines()
{
    return {"Select NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol, ServerID",
            "From Servers"};
}

std::vector<std::string> LocalBaseServers::insertLines(const ServerEntry& typed, ServerProtocol protocol,
                                                       const std::string& filialId)
{
    const ServerEntry entry = stored(typed, protocol);
    std::string values = "VALUES     (" + SqlText::literal(entry.name);
    // Each text field is quoted with SqlText::literal, in the column order of the INSERT. FilialID
    // goes through SqlText::integer, and a value it refuses ends in add()'s refusal line.
    for (const std::string* value : {&entry.server, &entry.login, &entry.password, &entry.port, &entry.folder})
        values += ", " + SqlText::literal(*value);
    values += ", " + SqlText::integer(filialId) + ", " + SqlText::literal(protocolName(protocol)) + ")";
    return {"INSERT INTO Servers",
            std::string(22, ' ') + "(NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol)",
            values};
}

std::string LocalBaseServers::deleteStatement(const std::string& serverId)
{
    // The id passes through SqlText::integer, so only a value accepted as a number reaches the
    // statement.
    return "Delete from Servers where ServerID = " + SqlText::integer(serverId);
}

std::string LocalBaseServers::connectionString() const
{
    return LocalBaseConnection::connectionString(context_.programFolder);
}

SqlResult LocalBaseServers::list()
{
    return context_.localSql.open(connectionString(), joined(listLines()));
}

std::optional<SqlResult> LocalBaseServers::send(const std::vector<std::string>& lines, const char* doneLine)
{
    // Any std::exception from executing the statement or from reading the refreshed list produces
    // the failure line and nullopt.
    try {
        pane_.replaceContent(lines);
        context_.localSql.execute(connectionString(), joined(lines));
        pane_.addLine(doneLine);
        return list();
    } catch (const std::exception&) {
        pane_.addLine(FailureLine);
        return std::nullopt;
    }
}

std::optional<SqlResult> LocalBaseServers::add(const ServerEntry& entry, ServerProtocol protocol)
{
    pane_.addLine(StartLine);
    std::vector<std::string> lines;
    try {
        lines = insertLines(entry, protocol, context_.session.filialId);
    } catch (const SqlInputError&) {
        // The refusal names the session's filial number, and nothing is sent to the base.
        pane_.addLine(refusalLine(context_.session.filialId));
        return std::nullopt;
    }
    return send(lines, AddedLine);
}

std::optional<SqlResult> LocalBaseServers::remove(const std::optional<std::string>& serverId)
{
    // With no server id, for example when no row is selected, nothing is deleted.
    if (!serverId) {
        pane_.addLine(FailureLine);
        return std::nullopt;
    }
    pane_.addLine(StartLine);
    std::string statement;
    try {
        statement = deleteStatement(*serverId);
    } catch (const SqlInputError&) {
        pane_.addLine(FailureLine);
        return std::nullopt;
    }
    return send({statement}, DeletedLine);
}

std::optional<std::string> LocalBaseServers::serverIdOf(const SqlResult& servers, std::optional<std::size_t> row)
{
    // A missing row, a row past the end, or a row too short to hold the ServerID column all give
    // nullopt.
    if (!row || *row >= servers.rows.size() || servers.rows[*row].size() <= ServerIdColumn)
        return std::nullopt;
    return servers.rows[*row][ServerIdColumn].text();
}

}  // namespace zt
