/*
 * Runs one statement text on an ODBC connection handle and turns its results into SqlResult
 * values. The constructor allocates the statement handle, sets its query time-out and attaches it
 * to the OdbcCall so a cancel can reach it; the destructor detaches it before the handle is freed.
 * execute sends the text once and keeps its return code, from which firstRowSet, allRowSets or
 * lastRowCount walk the results through walkResults: each row set goes to a callback, and each
 * result without columns has its row count noted. Every driver failure goes through check and
 * fail, which sort it into SqlCancelled, OdbcConnectionLost or SqlError.
 */
#include "platform/odbc/OdbcStatement.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcConnectionLost.h"
#include "platform/odbc/OdbcDiagnostics.h"
#include "platform/odbc/OdbcValueText.h"
#include "platform/odbc/OdbcWideText.h"

#include <sqlext.h>

#include <string_view>

namespace zt::odbc {

namespace {

// Size in UTF-16 units of the buffer readText fetches into; one unit is left for the driver's
// terminating NUL, so a full piece carries 16383 units (32766 bytes).
constexpr std::size_t textPieceSize = 16 * 1024;

}  // namespace

OdbcStatement::OdbcStatement(SQLHDBC connection, OdbcCall& call, std::chrono::seconds timeout)
    : connection_(connection), call_(call)
{
    SQLHSTMT handle = SQL_NULL_HSTMT;
    // No statement handle exists yet, so the diagnostics come from the connection handle.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle))) {
        auto diagnostics = OdbcDiagnostics::read(SQL_HANDLE_DBC, connection);
        std::string message = diagnostics.message("Cannot start a statement on the connection");
        // Lost here means nothing was sent (false), so the caller may reopen the connection and
        // try again.
        if (diagnostics.isConnectionLost())
            throw OdbcConnectionLost(message, false);
        throw SqlError(message);
    }
    // From here statement_ owns the handle; the destructor frees it only after detaching it from
    // the call.
    statement_ = OdbcHandle(SQL_HANDLE_STMT, handle);
    // Zero or negative time-outs become 0, which ODBC takes as no time-out: seconds{-5} sends 0,
    // seconds{30} sends 30.
    auto seconds = static_cast<SQLULEN>(timeout.count() > 0 ? timeout.count() : 0);
    SQLSetStmtAttr(handle, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), SQL_IS_UINTEGER);
    // Attached last, once the handle is fully set up, so a cancel only ever reaches a ready
    // statement.
    call_.attach(handle);
}

OdbcStatement::~OdbcStatement()
{
    // Detached first so a cancel from another thread can no longer reach the handle while it is
    // freed.
    call_.detach();
    statement_.reset();
}

void OdbcStatement::execute(const std::string& text)
{
    // A cancel requested before sending means the text never reaches the server.
    throwIfCancelRequested();
    // Invalid UTF-8 fails here, before the driver sees anything; the message names "statement
    // text" and never quotes it.
    std::u16string wide = utf8ToUtf16(text, "statement text");
    // The length is in UTF-16 units; the return code is kept because walkResults starts from it
    // rather than asking again.
    executeResult_ = SQLExecDirectW(statement_.get(), reinterpret_cast<SQLWCHAR*>(wide.data()),
                                    static_cast<SQLINTEGER>(wide.size()));
    if (executeResult_ == SQL_ERROR || executeResult_ == SQL_INVALID_HANDLE)
        fail();
    // No parameters are bound and the call is not asynchronous, so these codes cannot be served
    // and count as errors.
    if (executeResult_ == SQL_NEED_DATA || executeResult_ == SQL_STILL_EXECUTING)
        throw SqlError("The driver asked for data the statement does not supply");
}

SqlResult OdbcStatement::firstRowSet()
{
    SqlResult result;
    // Only the first result with columns is read; later ones still run through walkResults so
    // their errors are raised.
    bool captured = false;
    walkResults([&](SQLSMALLINT columnCount) {
        if (captured)
            return;  // SQLMoreResults discards the rows of later row sets
        // Columns are described before fetching because readValue picks the C type from each
        // column's SQL type.
        auto columns = describeColumns(columnCount);
        result.rows = readRows(columns);
        for (auto& column : columns)
            result.columns.push_back(std::move(column.name));
        captured = true;
    });
    // The count comes only from results without columns: for "update t set a = 1; select a from t"
    // it is the update's count, -1 when none reported one.
    result.rowsAffected = lastRowCount_;
    return result;
}

std::vector<SqlResult> OdbcStatement::allRowSets()
{
    // Results without columns add nothing, so a batch with no query yields an empty vector.
    std::vector<SqlResult> results;
    walkResults([&](SQLSMALLINT columnCount) {
        SqlResult result;
        auto columns = describeColumns(columnCount);
        result.rows = readRows(columns);
        for (auto& column : columns)
            result.columns.push_back(std::move(column.name));
        results.push_back(std::move(result));
    });
    return results;
}

std::int64_t OdbcStatement::lastRowCount()
{
    // The callback ignores the row set; SQLMoreResults then discards its rows unread.
    walkResults([](SQLSMALLINT) {});
    return lastRowCount_;
}

void OdbcStatement::walkResults(const std::function<void(SQLSMALLINT columnCount)>& onRowSet)
{
    // Traced for "use X; select a from t": the use result has no columns, so noteRowCount;
    // SQLMoreResults moves to the select, whose 1 column goes to onRowSet; the next SQLMoreResults
    // gives SQL_NO_DATA and ends the loop.
    SQLRETURN rc = executeResult_;
    for (;;) {
        SQLSMALLINT columnCount = 0;
        // SQL_NO_DATA from execute means there is no current result to ask about, so the column
        // count stays 0.
        if (rc != SQL_NO_DATA)
            check(SQLNumResultCols(statement_.get(), &columnCount));
        if (columnCount > 0)
            onRowSet(columnCount);
        else
            noteRowCount();
        // Checked between results so a long batch stops at the next result boundary after a
        // cancel.
        throwIfCancelRequested();
        rc = SQLMoreResults(statement_.get());
        if (rc == SQL_NO_DATA)
            break;
        check(rc);
    }
    // A cancel that arrived during the last result is reported rather than returning what was
    // read.
    throwIfCancelRequested();
}

void OdbcStatement::noteRowCount()
{
    SQLLEN count = -1;
    // Only counts of 0 or more replace the stored one, so a later result reporting -1 keeps the
    // earlier count.
    if (SQL_SUCCEEDED(SQLRowCount(statement_.get(), &count)) && count >= 0)
        lastRowCount_ = count;
}

std::vector<OdbcStatement::Column> OdbcStatement::describeColumns(SQLSMALLINT count)
{
    std::vector<Column> columns(static_cast<std::size_t>(count));
    // ODBC numbers columns from 1; the vector is indexed from 0, hence index - 1.
    for (SQLUSMALLINT index = 1; index <= static_cast<SQLUSMALLINT>(count); ++index) {
        Column& column = columns[index - 1U];
        // The first call uses 256 units; nameLength is the full length without the terminator, so
        // a 300-unit name reports 300, which is at least 256, and the second call gets a 301-unit
        // buffer.
        std::u16string name(256, u'\0');
        SQLSMALLINT nameLength = 0;  // UTF-16 units
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        auto describe = [&] {
            check(SQLDescribeColW(statement_.get(), index, reinterpret_cast<SQLWCHAR*>(name.data()),
                                  static_cast<SQLSMALLINT>(name.size()), &nameLength, &column.type, &size, &digits,
                                  &nullable));
        };
        describe();
        if (nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.assign(static_cast<std::size_t>(nameLength) + 1, u'\0');
            describe();
        }
        // Cuts the buffer to the reported length, dropping the NUL and unused units; a negative
        // length gives an empty name.
        name.resize(static_cast<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0)));
        column.name = utf16ToUtf8(name);
    }
    return columns;
}

std::vector<SqlRow> OdbcStatement::readRows(const std::vector<Column>& columns)
{
    std::vector<SqlRow> rows;
    for (;;) {
        // Checked before each fetch so a cancel stops a long row set between rows.
        throwIfCancelRequested();
        SQLRETURN rc = SQLFetch(statement_.get());
        if (rc == SQL_NO_DATA)
            break;
        check(rc);
        SqlRow row;
        row.reserve(columns.size());
        // Values are read in increasing column order, the only order ODBC allows by default for
        // SQLGetData on unbound columns.
        for (std::size_t i = 0; i < columns.size(); ++i)
            row.push_back(readValue(static_cast<SQLUSMALLINT>(i + 1), columns[i].type));
        rows.push_back(std::move(row));
    }
    return rows;
}

SqlValue OdbcStatement::readValue(SQLUSMALLINT index, SQLSMALLINT type)
{
    // Listed types are fetched in their C form and written out as text; every other type is
    // fetched as UTF-16 text by readText.
    switch (type) {
    case SQL_BIT: {
        SQLCHAR bit = 0;
        // A bit becomes "1" or "0".
        return readFixed(index, SQL_C_BIT, bit) ? SqlValue(bit ? "1" : "0") : SqlValue::null();
    }
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
        // Every integer size is read as a signed 64-bit number, which holds all of them without
        // loss.
        SQLBIGINT number = 0;
        return readFixed(index, SQL_C_SBIGINT, number) ? SqlValue(integerText(number)) : SqlValue::null();
    }
    case SQL_REAL: {
        SQLREAL number = 0;
        return readFixed(index, SQL_C_FLOAT, number) ? SqlValue(floatText(number)) : SqlValue::null();
    }
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        SQLDOUBLE number = 0;
        return readFixed(index, SQL_C_DOUBLE, number) ? SqlValue(doubleText(number)) : SqlValue::null();
    }
    // Both the ODBC 3 and the older ODBC 2 timestamp codes are read the same way.
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT timestamp{};
        return readFixed(index, SQL_C_TYPE_TIMESTAMP, timestamp) ? SqlValue(timestampText(timestamp))
                                                                  : SqlValue::null();
    }
    default:
        return readText(index);
    }
}

template <typename Value>
bool OdbcStatement::readFixed(SQLUSMALLINT index, SQLSMALLINT cType, Value& value)
{
    SQLLEN indicator = 0;
    // The buffer length is the size of the value itself; on NULL the indicator is SQL_NULL_DATA
    // and value stays as it was.
    check(SQLGetData(statement_.get(), index, cType, &value, sizeof value, &indicator));
    return indicator != SQL_NULL_DATA;
}

// Text arrives as UTF-16, long texts in pieces: every piece but the last fills the buffer
// (less its terminating NUL) and reports truncation. Indicators count bytes.
SqlValue OdbcStatement::readText(SQLUSMALLINT index)
{
    // Allocated on the first text value and reused for every later one of this statement.
    if (textBuffer_.empty())
        textBuffer_.resize(textPieceSize);
    // Bytes of text a call can return without truncation, leaving space for the NUL: (16384 - 1) *
    // 2 = 32766.
    const auto room = static_cast<SQLLEN>((textBuffer_.size() - 1) * sizeof(char16_t));
    std::u16string text;
    for (;;) {
        SQLLEN indicator = 0;
        // The buffer length passed is in bytes and includes the NUL's space.
        SQLRETURN rc = SQLGetData(statement_.get(), index, SQL_C_WCHAR, textBuffer_.data(),
                                  static_cast<SQLLEN>(textBuffer_.size() * sizeof(char16_t)), &indicator);
        // No more data for the column: the pieces already appended are the whole text.
        if (rc == SQL_NO_DATA)
            break;
        check(rc);
        if (indicator == SQL_NULL_DATA)
            return SqlValue::null();
        // Traced for a 50000-unit text (100000 bytes): indicators 100000, 67234 and 34468 exceed
        // 32766, each appending 16383 units; then 1702 fits, appending 851 units, 50000 in all.
        if (indicator == SQL_NO_TOTAL || indicator > room) {
            const std::u16string_view piece(textBuffer_.data(), textBuffer_.size() - 1);
            // Takes the piece up to the driver's NUL; with no NUL, find gives npos and substr
            // keeps the whole piece.
            text.append(piece.substr(0, piece.find(u'\0')));
            continue;
        }
        // The indicator counts bytes, so halving it gives the UTF-16 units of the last piece.
        text.append(textBuffer_.data(), static_cast<std::size_t>(indicator) / sizeof(char16_t));
        break;
    }
    return SqlValue(utf16ToUtf8(text));
}

void OdbcStatement::check(SQLRETURN rc)
{
    // Only errors fail; SQL_SUCCESS_WITH_INFO and the other codes pass.
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
        fail();
}

// FreeTDS reports the first failure on a link the server closed as "Unknown error" (HY000)
// and only then marks the connection dead, hence the second look.
// Every failure from SQLExecDirect on counts as "sent": part of the batch may have reached
// the server, and from outside there is no telling whether it ran.
void OdbcStatement::fail()
{
    auto diagnostics = OdbcDiagnostics::read(SQL_HANDLE_STMT, statement_.get());
    // Cancellation is checked first, since a cancelled statement usually fails with an error of
    // its own; the call's flag covers failures whose diagnostics do not name a cancel.
    if (call_.cancelRequested() || diagnostics.isCancellation())
        throw SqlCancelled(diagnostics.message("The statement was cancelled"));
    std::string message = diagnostics.message("The statement failed without a message from the driver");
    // Lost after sending (true), so the caller never sends the statement again.
    if (diagnostics.isConnectionLost() || OdbcConnection::driverKnowsDead(connection_))
        throw OdbcConnectionLost(message, true);
    throw SqlError(message);
}

void OdbcStatement::throwIfCancelRequested() const
{
    call_.throwIfCancelled();
}

}  // namespace zt::odbc
