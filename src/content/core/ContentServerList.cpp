/*
 * Builds the server list of the download window in a fixed order: the orders server made from the
 * settings first, then the rows of the local database tagged "Local", then the rows of the central
 * database tagged "Remote". Each database group is read inside its own try block, so a failure is
 * logged and the servers added before it stay in the list. serverFrom maps result columns by
 * position 0 to 10, so the select lists of localStatement and centralStatement must keep that
 * column order.
 */
#include "content/core/ContentServerList.h"

#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/LocalBaseConnection.h"
#include "platform/LogSink.h"
#include "platform/SqlClient.h"

namespace zt {
namespace {

std::string textOf(const SqlRow& row, std::size_t column)
{
    // A column the row does not have reads as an empty string.
    return column < row.size() ? row[column].text() : std::string();
}

ContentServer serverFrom(const SqlRow& row, const std::string& origin)
{
    ContentServer server;
    server.name = textOf(row, 0);
    server.address = textOf(row, 1);
    server.login = textOf(row, 2);
    server.password = textOf(row, 3);
    server.port = textOf(row, 4);
    server.folder = textOf(row, 5);
    server.filialId = textOf(row, 6);
    server.protocol = textOf(row, 7);
    server.serverId = textOf(row, 8);
    server.owner = textOf(row, 9);
    server.description = textOf(row, 10);
    server.origin = origin;
    return server;
}

}  // namespace

ContentServerList::ContentServerList(AppContext& context, LogSink& log) : context_(context), log_(log) {}

std::vector<ContentServer> ContentServerList::load()
{
    // The orders server is always the first entry, whatever the databases return.
    std::vector<ContentServer> servers{ordersServer()};
    addLocal(servers);
    addCentral(servers);
    return servers;
}

ContentServer ContentServerList::ordersServer() const
{
    ContentServer server;
    server.name = OrdersServerName;
    server.address = context_.settings.serverFtpIsot;
    server.login = context_.settings.loginFtpIsot;
    server.password = context_.settings.passwordFtpIsot;
    // Port, folder and filial are fixed, and filialId "0" makes describe call it public.
    server.port = "21";
    server.folder = "forsend";
    server.filialId = "0";
    server.protocol = ContentProtocol::Ftp;
    return server;
}

std::string ContentServerList::localStatement()
{
    // Ten columns are selected, so the repeated FilialID fills owner and the description column is
    // absent.
    return SqlText::joinLines({"Select NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, "
                               "Protocol, ServerID, FilialID",
                               "From Servers"});
}

std::string ContentServerList::centralStatement() const
{
    // The first line switches the database; the filial id goes through SqlText::integer, so public
    // servers (FilialID 0) and the branch's own are selected.
    return SqlText::joinLines({"use ZarvelToolKit",
                               "Select NameServer, Server, Login, Password, Port, Folder, FilialID, Protocol, "
                               "ServerID, FilialIDOwner, Description from Servers",
                               "Where (FilialID = 0) or (FilialID =" + SqlText::integer(context_.session.filialId) +
                                   ")"});
}

void ContentServerList::addLocal(std::vector<ContentServer>& servers)
{
    const std::string statement = localStatement();
    try {
        SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
        const SqlResult result =
            context_.localSql.open(LocalBaseConnection::connectionString(context_.programFolder), statement);
        for (const auto& row : result.rows) {
            ContentServer server = serverFrom(row, "Local");
            // The description is cleared for every local server.
            server.description.clear();
            servers.push_back(server);
        }
    } catch (const std::exception& error) {
        log_.addLine("Не удалось загрузить список серверов из локальной базы: " + std::string(error.what()));
    }
}

void ContentServerList::addCentral(std::vector<ContentServer>& servers)
{
    // Without a central connection this group is skipped and nothing is logged.
    if (context_.session.centralConnectionString.empty())
        return;
    try {
        // The statement is built inside the try, so a failure while building it is logged like a
        // failed query.
        const std::string statement = centralStatement();
        SqlEcho::write(log_, context_.settings.showSqlQuery, statement);
        const SqlResult result = context_.sql.open(context_.session.centralConnectionString, statement);
        for (const auto& row : result.rows)
            servers.push_back(serverFrom(row, "Remote"));
    } catch (const std::exception& error) {
        log_.addLine("Не удалось загрузить список серверов с центрального сервера: " + std::string(error.what()));
    }
}

std::vector<std::string> ContentServerList::describe(const ContentServer& server)
{
    std::vector<std::string> lines{"Название сервера: " + server.name};
    // A share shows its folder as the address and has no port line.
    if (server.protocol != ContentProtocol::Share) {
        lines.push_back("Адрес сервера: " + server.address);
        lines.push_back("Порт: " + server.port);
    } else {
        lines.push_back("Адрес сервера: " + server.folder);
    }
    lines.push_back("Протокол : " + server.protocol);
    lines.push_back(server.filialId == "0" ? "Тип сервера: Публичный" : "Тип сервера: Приватный");
    lines.push_back("Владелец: " + server.owner);
    // The description is always the last line, even when it is empty.
    lines.push_back(server.description);
    return lines;
}

}  // namespace zt
