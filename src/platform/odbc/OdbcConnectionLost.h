#pragma once
// Raised inside the ODBC adapter when the link to the server turned out to be gone. The
// client reconnects and tries again only when the statement had not been sent yet; callers
// of the port only ever see it as a SqlError.

#include "platform/SqlClient.h"

namespace zt::odbc {

class OdbcConnectionLost : public SqlError {
public:
    // statementSent: the statement may have reached the server (its sending had begun), so
    // it may have run even though no answer came back.
    OdbcConnectionLost(const std::string& message, bool statementSent)
        : SqlError(message), statementSent_(statementSent)
    {
    }
    bool statementSent() const { return statementSent_; }

private:
    bool statementSent_;
};

}  // namespace zt::odbc
