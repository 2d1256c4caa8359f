#pragma once
// Recording stand-ins for the ports the shell uses.

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/SqlClient.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingSoundPlayer.h"

namespace zt::test {

// The start-up and the dialog send no SQL; a statement reaching this client is a fault.
class RefusingSqlClient : public SqlClient {
public:
    SqlResult open(const std::string&, const std::string& statement, const SqlOptions&) override
    {
        throw SqlError("unexpected statement: " + statement);
    }
    std::int64_t execute(const std::string&, const std::string& statement, const SqlOptions&) override
    {
        throw SqlError("unexpected statement: " + statement);
    }
    void executeInTransaction(const std::string&, const std::vector<std::string>& statements,
                              const SqlOptions&) override
    {
        throw SqlError("unexpected statements: " + (statements.empty() ? std::string() : statements.front()));
    }
    void cancel() override {}
};

}  // namespace zt::test
