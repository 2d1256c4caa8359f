#pragma once
// One statement text run on an open connection: sends it, walks its results and reads
// rows as text. Internal to the ODBC adapter.

#include "platform/SqlClient.h"
#include "platform/odbc/OdbcCall.h"
#include "platform/odbc/OdbcHandle.h"

#include <sql.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zt::odbc {

class OdbcStatement {
public:
    // Attaches the statement to the call, for its cancel, until it is destroyed. Throws
    // OdbcConnectionLost (not sent) when the connection cannot start a statement.
    OdbcStatement(SQLHDBC connection, OdbcCall& call, std::chrono::seconds timeout);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    // Sends the text. Errors: SqlCancelled (time-out, cancel), OdbcConnectionLost (sent),
    // SqlError.
    void execute(const std::string& text);

    // The first result that has columns, with every row; results without columns before it
    // (a leading "use X") are skipped, results after it are walked so their errors surface.
    SqlResult firstRowSet();

    // Every result that has columns, in order, each with its rows (a batch of queries).
    std::vector<SqlResult> allRowSets();

    // Walks every result; returns the last row count reported, or -1.
    std::int64_t lastRowCount();

private:
    struct Column {
        std::string name;
        SQLSMALLINT type = 0;
    };

    void walkResults(const std::function<void(SQLSMALLINT columnCount)>& onRowSet);
    void noteRowCount();
    std::vector<Column> describeColumns(SQLSMALLINT count);
    std::vector<SqlRow> readRows(const std::vector<Column>& columns);
    SqlValue readValue(SQLUSMALLINT index, SQLSMALLINT type);
    SqlValue readText(SQLUSMALLINT index);
    template <typename Value>
    bool readFixed(SQLUSMALLINT index, SQLSMALLINT cType, Value& value);

    void check(SQLRETURN rc);
    [[noreturn]] void fail();
    void throwIfCancelRequested() const;

    SQLHDBC connection_;
    OdbcCall& call_;
    OdbcHandle statement_;
    SQLRETURN executeResult_ = SQL_SUCCESS;
    std::int64_t lastRowCount_ = -1;
    std::vector<char16_t> textBuffer_;
};

}  // namespace zt::odbc
