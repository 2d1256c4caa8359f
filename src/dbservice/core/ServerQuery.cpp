/*
 * Builds a connection string from the typed login for every statement and sends the statement
 * through SqlClient, echoing it to the pane first.
 */
#include "dbservice/core/ServerQuery.h"

#include "common/SqlEcho.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/Settings.h"
#include "platform/SqlClient.h"

namespace zt {

namespace {

std::string connectionValue(const std::string& value)
{
    // A value stays bare only when it has no ";", double or single quote and no blank at either
    // end; an empty value also stays bare. Otherwise it is wrapped in double quotes, with each
    // inner one doubled: a;b"c becomes "a;b""c".
    const bool plain = value.find_first_of(";\"'") == std::string::npos &&
                       (value.empty() || (value.front() != ' ' && value.back() != ' '));
    if (plain)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

}  // namespace

ServerQuery::ServerQuery(SqlClient& sql, const Settings& settings, LogSink& pane)
    : sql_(sql), settings_(settings), pane_(pane)
{
}

std::string ServerQuery::connectionString(const ServerLogin& login)
{
    return ConnectionPrefix() + "Data Source=" + connectionValue(login.server) +
           ";User ID=" + connectionValue(login.login) + ";Password=" + connectionValue(login.password);
}

void ServerQuery::execute(const ServerLogin& login, const std::string& statement, std::chrono::seconds timeout)
{
    // The echo comes before the call, so the statement is in the pane even when the server rejects
    // it.
    SqlEcho::write(pane_, settings_.showSqlQuery, statement);
    sql_.execute(connectionString(login), statement, SqlOptions{timeout});
}

SqlResult ServerQuery::open(const ServerLogin& login, const std::string& statement, std::chrono::seconds timeout)
{
    SqlEcho::write(pane_, settings_.showSqlQuery, statement);
    return sql_.open(connectionString(login), statement, SqlOptions{timeout});
}

}  // namespace zt
