/*
 * Wraps one ODBC environment, connection and statement handle so tests can send statements and
 * read results as text. The constructor connects without prompting and sets a query time-out.
 * execute closes the previous cursor before each new statement. fetchAll reads every row of the
 * current result: it asks each column's SQL type once, then reads each field with a matching C
 * type. Failures while fetching or reading throw std::runtime_error carrying the statement
 * handle's diagnostic records.
 */
#include "OdbcSession.h"

#include <cstring>
#include <stdexcept>

#include "sqlscript/ValueText.h"

namespace zt::test {

namespace {

// Reads records from number 1 upward until SQLGetDiagRec stops succeeding, which ends the list.
// The state buffer holds five characters and a NUL, and longer messages are cut to fit 2048 bytes.
std::vector<OdbcDiagnostic> diagnosticsOf(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::vector<OdbcDiagnostic> result;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc =
            SQLGetDiagRec(handleType, handle, record, state, &native, message, sizeof message, &length);
        if (!SQL_SUCCEEDED(rc))
            return result;
        result.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)});
    }
}

// Each record becomes one line of the form "[state] message".
std::string joined(const std::vector<OdbcDiagnostic>& diagnostics)
{
    std::string text;
    for (const auto& d : diagnostics)
        text += "[" + d.state + "] " + d.message + "\n";
    return text;
}

}  // namespace

OdbcSession::OdbcSession(const std::string& connectionString)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_);
    // The ODBC version must be set on the environment before a connection handle is allocated from
    // it.
    SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_);
    SQLSetConnectAttr(connection_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0);
    // SQLDriverConnect takes a non-const pointer, hence the copy.
    std::string text = connectionString;
    const SQLRETURN rc = SQLDriverConnect(connection_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // Diagnostics are read before the handle that holds them is freed. The destructor does not
        // run when a constructor throws, so both handles are freed here.
        const std::string message = joined(diagnosticsOf(SQL_HANDLE_DBC, connection_));
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        SQLFreeHandle(SQL_HANDLE_ENV, environment_);
        throw std::runtime_error("SQLDriverConnect failed: " + message);
    }
    SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement_);
    // A reply the driver cannot parse leaves it waiting for bytes that never come; the
    // time-out turns that into a failure instead of a hung test.
    setQueryTimeout(15);
}

// Frees in the reverse order of allocation, and disconnects before freeing the connection handle.
OdbcSession::~OdbcSession()
{
    SQLFreeHandle(SQL_HANDLE_STMT, statement_);
    SQLDisconnect(connection_);
    SQLFreeHandle(SQL_HANDLE_DBC, connection_);
    SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

SQLRETURN OdbcSession::execute(const std::string& statement)
{
    // Closing the cursor discards unread results of the previous statement, which would otherwise
    // leave the handle in an invalid cursor state for a new execution.
    SQLFreeStmt(statement_, SQL_CLOSE);
    std::string text = statement;
    return SQLExecDirect(statement_, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
}

SQLRETURN OdbcSession::moreResults()
{
    return SQLMoreResults(statement_);
}

void OdbcSession::cancel()
{
    SQLCancel(statement_);
}

void OdbcSession::setQueryTimeout(SQLULEN seconds)
{
    SQLSetStmtAttr(statement_, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), 0);
}

SQLSMALLINT OdbcSession::columnCount()
{
    // The -1 stays in place if the call fails.
    SQLSMALLINT count = -1;
    SQLNumResultCols(statement_, &count);
    return count;
}

std::string OdbcSession::columnName(SQLUSMALLINT column)
{
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(statement_, column, name, sizeof name, &length, &type, &size, &digits, &nullable);
    return reinterpret_cast<char*>(name);
}

SQLSMALLINT OdbcSession::columnType(SQLUSMALLINT column)
{
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(statement_, column, name, sizeof name, &length, &type, &size, &digits, &nullable);
    return type;
}

SQLLEN OdbcSession::rowCount()
{
    // -2 stays in place when SQLRowCount fails, which keeps it apart from the -1 a driver reports
    // when no count applies.
    SQLLEN count = -2;
    SQLRowCount(statement_, &count);
    return count;
}

std::vector<OdbcRow> OdbcSession::fetchAll()
{
    const SQLSMALLINT columns = columnCount();
    std::vector<SQLSMALLINT> types;
    // Types are looked up once, before the first fetch. Column numbers start at 1, hence types[c -
    // 1]. A failed column count of -1 means no column is read.
    for (SQLUSMALLINT c = 1; c <= columns; ++c)
        types.push_back(columnType(c));
    std::vector<OdbcRow> rows;
    for (;;) {
        const SQLRETURN rc = SQLFetch(statement_);
        if (rc == SQL_NO_DATA)
            return rows;
        if (!SQL_SUCCEEDED(rc))
            throw std::runtime_error("SQLFetch failed: " + diagnosticText());
        OdbcRow row;
        for (SQLUSMALLINT c = 1; c <= columns; ++c)
            row.push_back(field(c, types[c - 1]));
        rows.push_back(std::move(row));
    }
}

std::optional<std::string> OdbcSession::field(SQLUSMALLINT column, SQLSMALLINT type)
{
    SQLLEN indicator = 0;
    switch (type) {
    // Every integer size is read into 64 bits, so one conversion serves all of them.
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_SMALLINT:
    case SQL_TINYINT: {
        SQLBIGINT value = 0;
        SQLGetData(statement_, column, SQL_C_SBIGINT, &value, sizeof value, &indicator);
        return indicator == SQL_NULL_DATA ? std::nullopt : std::optional(sqlscript::integerText(value));
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_REAL: {
        double value = 0;
        SQLGetData(statement_, column, SQL_C_DOUBLE, &value, sizeof value, &indicator);
        return indicator == SQL_NULL_DATA ? std::nullopt : std::optional(sqlscript::floatText(value));
    }
    case SQL_BIT: {
        unsigned char value = 0;
        SQLGetData(statement_, column, SQL_C_BIT, &value, sizeof value, &indicator);
        return indicator == SQL_NULL_DATA ? std::nullopt : std::optional(sqlscript::bitText(value != 0));
    }
    case SQL_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT value{};
        SQLGetData(statement_, column, SQL_C_TYPE_TIMESTAMP, &value, sizeof value, &indicator);
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        // fraction counts nanoseconds, so dividing by 1,000,000 gives milliseconds; for example,
        // 123456789 becomes 123.
        return sqlscript::dateTimeText({value.year, value.month, value.day, value.hour, value.minute, value.second,
                                        static_cast<int>(value.fraction / 1'000'000)});
    }
    default:
        return textField(column);
    }
}

// Reads a value of any length in parts that fit the 4096-byte buffer. A part that did not fit
// returns with info and a full buffer; the last part returns SQL_SUCCESS with its own length in
// indicator. For example, a 5000-byte value arrives as 4095 bytes plus a NUL, then the remaining
// 905.
std::optional<std::string> OdbcSession::textField(SQLUSMALLINT column)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement_, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        // SQL_NO_DATA after a part means the value has been read to its end.
        if (rc == SQL_NO_DATA)
            return text;
        if (!SQL_SUCCEEDED(rc))
            throw std::runtime_error("SQLGetData failed: " + diagnosticText());
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        const bool complete = rc == SQL_SUCCESS;
        // A truncated part fills the buffer up to its terminating NUL.
        const std::size_t got = complete ? static_cast<std::size_t>(indicator) : ::strnlen(buffer, sizeof buffer - 1);
        text.append(buffer, got);
        if (complete)
            return text;
    }
}

std::vector<OdbcDiagnostic> OdbcSession::diagnostics() const
{
    return diagnosticsOf(SQL_HANDLE_STMT, statement_);
}

std::string OdbcSession::diagnosticText() const
{
    return joined(diagnostics());
}

}  // namespace zt::test
