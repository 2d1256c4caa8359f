#pragma once
// SqlClient for the branch and central SQL Servers through unixODBC and the FreeTDS driver.
// Takes the program's ADO connection strings and translates them (see AdoConnectionString).
//
// Connections: one per distinct connection string, opened on first use and kept open. A
// connection whose link turns out to be dead is reopened once, when sending a statement on
// it fails before any result arrived.
//
// Threads: any thread may call. Calls with different connection strings run in parallel;
// calls with the same connection string take turns on its connection (a TDS connection
// runs one statement at a time). cancel() stops every statement this client is running.

#include "platform/SqlClient.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace zt {

struct OdbcSqlClientOptions {
    std::chrono::seconds loginTimeout{10};
    std::string driver = "FreeTDS";  // name registered in odbcinst.ini
};

class OdbcSqlClient final : public SqlClient {
public:
    explicit OdbcSqlClient(OdbcSqlClientOptions options = {});
    ~OdbcSqlClient() override;
    OdbcSqlClient(const OdbcSqlClient&) = delete;
    OdbcSqlClient& operator=(const OdbcSqlClient&) = delete;

    SqlResult open(const std::string& connectionString, const std::string& statement,
                   const SqlOptions& options = {}) override;
    std::int64_t execute(const std::string& connectionString, const std::string& statement,
                         const SqlOptions& options = {}) override;
    // Autocommit off, every statement, commit; on a failure rollback and rethrow. Autocommit
    // is on again afterwards. A link lost inside the transaction is not reconnected: the
    // statements sent before it are gone with the server's rollback.
    void executeInTransaction(const std::string& connectionString, const std::vector<std::string>& statements,
                              const SqlOptions& options = {}) override;
    void cancel() override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zt
