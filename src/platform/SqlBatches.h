#pragma once
// Sending a group of statements in one round trip. A SqlClient that can (the ODBC adapter:
// the statements joined with CR LF into one batch) also derives from SqlBatches; for any
// other client (SQLite, the fakes) the free functions send the statements one by one, so
// callers write the same code either way and the statement texts never change.

#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

class SqlBatches {
public:
    virtual ~SqlBatches() = default;

    // The statements as one batch; the row set of each, in order (each must give one).
    virtual std::vector<SqlResult> openBatch(const std::string& connectionString,
                                             const std::vector<std::string>& statements,
                                             const SqlOptions& options = {}) = 0;
    // The statements as one batch inside one transaction: all take effect or none.
    virtual void executeBatchInTransaction(const std::string& connectionString,
                                           const std::vector<std::string>& statements,
                                           const SqlOptions& options = {}) = 0;
};

// Through the client's batches when it has them, else open() one statement after the other.
std::vector<SqlResult> openBatch(SqlClient& client, const std::string& connectionString,
                                 const std::vector<std::string>& statements, const SqlOptions& options = {});
// Through the client's batches when it has them, else executeInTransaction().
void executeBatchInTransaction(SqlClient& client, const std::string& connectionString,
                               const std::vector<std::string>& statements, const SqlOptions& options = {});

}  // namespace zt
