/*
 * Routes a group of statements through SqlBatches when the client also derives from it, and
 * otherwise through the plain SqlClient calls.
 */
#include "platform/SqlBatches.h"

namespace zt {

std::vector<SqlResult> openBatch(SqlClient& client, const std::string& connectionString,
                                 const std::vector<std::string>& statements, const SqlOptions& options)
{
    if (auto* batches = dynamic_cast<SqlBatches*>(&client))
        return batches->openBatch(connectionString, statements, options);
    std::vector<SqlResult> results;
    results.reserve(statements.size());
    // One open per statement keeps the results in statement order; an open that throws ends the
    // loop, and the earlier results are lost with it.
    for (const auto& statement : statements)
        results.push_back(client.open(connectionString, statement, options));
    return results;
}

void executeBatchInTransaction(SqlClient& client, const std::string& connectionString,
                               const std::vector<std::string>& statements, const SqlOptions& options)
{
    if (auto* batches = dynamic_cast<SqlBatches*>(&client))
        batches->executeBatchInTransaction(connectionString, statements, options);
    else
        client.executeInTransaction(connectionString, statements, options);
}

}  // namespace zt
