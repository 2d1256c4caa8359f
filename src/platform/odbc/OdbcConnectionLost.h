#pragma once
// Raised inside the ODBC adapter when the link to the server turned out to be gone, so the
// client can reconnect once. Callers of the port only ever see it as a SqlError.

#include "platform/SqlClient.h"

namespace zt::odbc {

class OdbcConnectionLost : public SqlError {
public:
    // beforeAnyResult: the failure came from sending the statement, before any result
    // arrived — the case in which a stale pooled connection is retried on a new one.
    OdbcConnectionLost(const std::string& message, bool beforeAnyResult)
        : SqlError(message), beforeAnyResult_(beforeAnyResult)
    {
    }
    bool beforeAnyResult() const { return beforeAnyResult_; }

private:
    bool beforeAnyResult_;
};

}  // namespace zt::odbc
