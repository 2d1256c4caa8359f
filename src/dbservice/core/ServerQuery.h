#pragma once
// The connection both server-administration windows (backup, rights repair) send their
// statements through: the fixed connection prefix with the typed server, administrator
// login and password, rebuilt for every statement, and the SQL echo into the calling
// window's log pane before each one.

#include <chrono>
#include <string>

#include "platform/SqlClient.h"

namespace zt {

class LogSink;
struct Settings;

struct ServerLogin {
    std::string server;
    std::string login;
    std::string password;
};

class ServerQuery {
public:
    ServerQuery(SqlClient& sql, const Settings& settings, LogSink& pane);

    // ConnectionPrefix + "Data Source=" + server + ";User ID=" + login + ";Password=" + password.
    // A value holding ";", a quote or outer blanks is put in double quotes (inner ones doubled),
    // so it arrives whole and cannot add options of its own.
    static std::string connectionString(const ServerLogin& login);

    // Echoes (when "show SQL" is on) and executes; throws SqlError with the server's text.
    void execute(const ServerLogin& login, const std::string& statement, std::chrono::seconds timeout);
    // The same for a statement that returns rows.
    SqlResult open(const ServerLogin& login, const std::string& statement, std::chrono::seconds timeout);

private:
    SqlClient& sql_;
    const Settings& settings_;
    LogSink& pane_;
};

}  // namespace zt
