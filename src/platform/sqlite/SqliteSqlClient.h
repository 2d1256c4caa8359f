#pragma once
// SqlClient for the local database: a SQLite file (named LocalBase.mdb, as the Jet file
// it replaces). The connection string is the file path or an ADO string with
// "Data Source=<path>". The file must exist: it is opened read-write and never created.
//
// Connections: one per file, opened on first use and kept open; busy time-out 5 s.
// Threads: any thread may call; calls on the same file take turns. cancel() interrupts
// whatever this client is running.

#include "platform/SqlClient.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zt {

class SqliteSqlClient final : public SqlClient {
public:
    // Relative paths in connection strings resolve against baseDirectory (the current
    // directory when empty).
    explicit SqliteSqlClient(std::filesystem::path baseDirectory = {});
    ~SqliteSqlClient() override;
    SqliteSqlClient(const SqliteSqlClient&) = delete;
    SqliteSqlClient& operator=(const SqliteSqlClient&) = delete;

    // Rows of the first statement that returns columns (statements before it run too).
    SqlResult open(const std::string& connectionString, const std::string& statement,
                   const SqlOptions& options = {}) override;
    // Runs one or more statements; returns the rows changed by the last INSERT, UPDATE or
    // DELETE among them, or -1.
    std::int64_t execute(const std::string& connectionString, const std::string& statement,
                         const SqlOptions& options = {}) override;
    // BEGIN IMMEDIATE, every statement, COMMIT; on any failure ROLLBACK and throw.
    void executeInTransaction(const std::string& connectionString, const std::vector<std::string>& statements,
                              const SqlOptions& options = {}) override;
    void cancel() override;
    void releaseConnections() override;

    // The file a connection string names, before resolving against the base directory.
    static std::filesystem::path databaseFile(const std::string& connectionString);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zt
