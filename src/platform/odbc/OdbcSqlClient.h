#pragma once
// SqlClient for the branch and central SQL Servers through unixODBC and the FreeTDS driver.
// Takes the program's ADO connection strings and translates them (see AdoConnectionString).
//
// Statements: each call runs on a driver thread of its own while the calling thread waits,
// and is sent to the server at most once. A kept connection the driver already knows to be
// dead is reopened before sending; once the sending has begun, a lost connection is an error
// and the statement is never sent again (it may have run).
//
// Connections: kept open for reuse per connection string. A call takes an idle one or opens
// a new one, so calls never wait for each other, also with the same connection string.
//
// Cancel: cancel() asks the driver to stop every running statement. When the server does
// not answer the cancel within cancelGrace, the caller gets SqlCancelled at once and the
// connection is closed as soon as the driver lets go of it; it is never used again.

#include "platform/SqlBatches.h"
#include "platform/SqlClient.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace zt {

struct OdbcSqlClientOptions {
    std::chrono::seconds loginTimeout{10};
    std::string driver = "FreeTDS";  // name registered in odbcinst.ini
    // How long a cancelled statement may take to stop before its caller is let go.
    std::chrono::milliseconds cancelGrace{3000};
};

class OdbcSqlClient final : public SqlClient, public SqlBatches {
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
    // The statements joined with CR LF into one batch: one round trip, one row set each.
    std::vector<SqlResult> openBatch(const std::string& connectionString, const std::vector<std::string>& statements,
                                     const SqlOptions& options = {}) override;
    // The statements joined with CR LF into one batch, sent inside one transaction.
    void executeBatchInTransaction(const std::string& connectionString, const std::vector<std::string>& statements,
                                   const SqlOptions& options = {}) override;
    void cancel() override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zt
