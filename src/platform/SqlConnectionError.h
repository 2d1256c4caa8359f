#pragma once
// A SqlError of the SQL port whose fault is the connection's: the server could not be
// reached, refused the login, or the link broke. Callers that tell the user to check the
// connection catch this one; any other SqlError is the server's answer to the statement.

#include "platform/SqlClient.h"

namespace zt {

class SqlConnectionError : public SqlError {
public:
    using SqlError::SqlError;
};

}  // namespace zt
