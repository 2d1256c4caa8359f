#pragma once
// A raw unixODBC connection with one statement handle, for driving the stand-in through
// the real FreeTDS driver exactly as the product's adapter does (SQLExecDirect).

#include <optional>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

namespace zt::test {

struct OdbcDiagnostic {
    std::string state;
    SQLINTEGER nativeError = 0;
    std::string message;
};

using OdbcRow = std::vector<std::optional<std::string>>;

class OdbcSession {
public:
    // Throws std::runtime_error with the driver's diagnostics when the connection fails.
    explicit OdbcSession(const std::string& connectionString);
    ~OdbcSession();
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;

    // Closes any open cursor, then SQLExecDirect.
    SQLRETURN execute(const std::string& statement);
    SQLRETURN moreResults();
    // SQLCancel; safe from another thread.
    void cancel();
    void setQueryTimeout(SQLULEN seconds);

    SQLSMALLINT columnCount();
    std::string columnName(SQLUSMALLINT column);
    SQLSMALLINT columnType(SQLUSMALLINT column);
    SQLLEN rowCount();
    // Every remaining row of the current result, each field as the canonical text of
    // sqlscript/ValueText.h, read with the C type that suits the column's SQL type.
    std::vector<OdbcRow> fetchAll();

    // Diagnostics of the statement handle after the last call.
    std::vector<OdbcDiagnostic> diagnostics() const;
    std::string diagnosticText() const;

private:
    std::optional<std::string> field(SQLUSMALLINT column, SQLSMALLINT type);
    std::optional<std::string> textField(SQLUSMALLINT column);

    SQLHENV environment_ = SQL_NULL_HENV;
    SQLHDBC connection_ = SQL_NULL_HDBC;
    SQLHSTMT statement_ = SQL_NULL_HSTMT;
};

}  // namespace zt::test
