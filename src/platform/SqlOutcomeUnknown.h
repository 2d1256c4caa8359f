#pragma once
// Part of the SqlClient port: the error for a statement whose link to the server was lost
// after it had been sent. It may or may not have taken effect, and it was not sent again,
// so a caller must not read it as "not done". The connection is at fault, so it is also a
// SqlConnectionError.

#include "platform/SqlConnectionError.h"

namespace zt {

class SqlOutcomeUnknown : public SqlConnectionError {
public:
    using SqlConnectionError::SqlConnectionError;
};

}  // namespace zt
