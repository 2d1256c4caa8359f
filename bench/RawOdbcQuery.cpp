/*
 * Runs SQL through plain ODBC calls and returns rows of text fields, with SQL NULL kept apart from
 * empty text. The constructor connects and allocates one statement handle that every rows() call
 * reuses. rows() picks the first result with columns, fetchAll() reads its rows, and field() reads
 * each column in pieces. Failing calls go through check(), which throws with the driver's
 * diagnostics.
 */
#include "RawOdbcQuery.h"

#include <stdexcept>

namespace zt::bench {

namespace {

// Joins each diagnostic record, from record 1 until SQLGetDiagRec stops succeeding, as "SQLSTATE
// message; ". The state buffer fits the five-character SQLSTATE and its terminator.
std::string diagnosticText(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::string text;
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1; SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, record, state, &native, message,
                                                             sizeof message, &length));
         ++record)
        text += std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message) + "; ";
    return text;
}

}  // namespace

RawOdbcQuery::RawOdbcQuery(const std::string& odbcConnectionString)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_);
    // The ODBC version must be set on the environment before a connection handle can be allocated
    // from it.
    SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_);
    auto* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(odbcConnectionString.c_str()));
    SQLRETURN rc = SQLDriverConnect(connection_, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // The destructor does not run when the constructor throws, so the two handles allocated so far
    // are freed here before throwing.
    if (!SQL_SUCCEEDED(rc)) {
        std::string message = diagnosticText(SQL_HANDLE_DBC, connection_);
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        SQLFreeHandle(SQL_HANDLE_ENV, environment_);
        throw std::runtime_error("raw ODBC connection failed: " + message);
    }
    SQLAllocHandle(SQL_HANDLE_STMT, connection_, &statement_);
}

RawOdbcQuery::~RawOdbcQuery()
{
    // Handles are freed in reverse order of allocation, and the connection is disconnected before
    // its handle is freed.
    SQLFreeHandle(SQL_HANDLE_STMT, statement_);
    SQLDisconnect(connection_);
    SQLFreeHandle(SQL_HANDLE_DBC, connection_);
    SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

void RawOdbcQuery::check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what) const
{
    if (!SQL_SUCCEEDED(rc))
        throw std::runtime_error(std::string(what) + " failed: " + diagnosticText(handleType, handle));
}

std::vector<RawOdbcQuery::Row> RawOdbcQuery::rows(const std::string& statement)
{
    // Closes any cursor left open by an earlier call, such as one that threw while fetching, so
    // the handle can run a new statement.
    SQLFreeStmt(statement_, SQL_CLOSE);
    auto* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(statement.data()));
    SQLRETURN rc = SQLExecDirect(statement_, text, static_cast<SQLINTEGER>(statement.size()));
    std::vector<Row> result;
    bool captured = false;
    // A batch can yield row counts before its SELECT. Only the first result with columns is kept,
    // SQLMoreResults skips the rest, and an error in any result still throws.
    while (rc != SQL_NO_DATA) {
        check(rc, SQL_HANDLE_STMT, statement_, "SQLExecDirect/SQLMoreResults");
        SQLSMALLINT columnCount = 0;
        check(SQLNumResultCols(statement_, &columnCount), SQL_HANDLE_STMT, statement_, "SQLNumResultCols");
        if (columnCount > 0 && !captured) {
            result = fetchAll(columnCount);
            captured = true;
        }
        rc = SQLMoreResults(statement_);
    }
    return result;
}

std::vector<RawOdbcQuery::Row> RawOdbcQuery::fetchAll(SQLSMALLINT columnCount)
{
    std::vector<Row> rows;
    for (;;) {
        SQLRETURN rc = SQLFetch(statement_);
        if (rc == SQL_NO_DATA)
            return rows;
        check(rc, SQL_HANDLE_STMT, statement_, "SQLFetch");
        Row row;
        row.reserve(static_cast<std::size_t>(columnCount));
        // Columns are read in increasing order, as SQLGetData on unbound columns requires unless
        // the driver allows any order.
        for (SQLUSMALLINT column = 1; column <= static_cast<SQLUSMALLINT>(columnCount); ++column)
            row.push_back(field(column));
        rows.push_back(std::move(row));
    }
}

std::optional<std::string> RawOdbcQuery::field(SQLUSMALLINT column)
{
    std::string value;
    char piece[4096];
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(statement_, column, SQL_C_CHAR, piece, sizeof piece, &indicator);
        // SQL_NO_DATA means nothing is left of this column, so the pieces gathered so far are the
        // whole value.
        if (rc == SQL_NO_DATA)
            return value;
        check(rc, SQL_HANDLE_STMT, statement_, "SQLGetData");
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        // A piece holds 4095 bytes plus its terminator. For a 10000-byte field the indicators are
        // 10000, 5905 and 1810: the first two calls append 4095 bytes each, and the third appends
        // 1810 and returns.
        const bool truncated = rc == SQL_SUCCESS_WITH_INFO &&
                               (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof piece));
        value.append(piece, truncated ? sizeof piece - 1 : static_cast<std::size_t>(indicator));
        if (!truncated)
            return value;
    }
}

}  // namespace zt::bench
