#pragma once
// The reference for bench_sql: one statement at a time straight through unixODBC, without
// the product's adapter. One connection and one statement handle for the whole run; every
// field is read as character data with SQLGetData and kept, so the work per row matches
// the adapter's materialised result.

#include <sql.h>
#include <sqlext.h>

#include <optional>
#include <string>
#include <vector>

namespace zt::bench {

class RawOdbcQuery {
public:
    using Row = std::vector<std::optional<std::string>>;

    // Throws std::runtime_error with the driver's message when the connection fails.
    explicit RawOdbcQuery(const std::string& odbcConnectionString);
    ~RawOdbcQuery();
    RawOdbcQuery(const RawOdbcQuery&) = delete;
    RawOdbcQuery& operator=(const RawOdbcQuery&) = delete;

    // Runs the statement and returns the rows of its first result with columns; later
    // results are read past. Throws std::runtime_error on failure.
    std::vector<Row> rows(const std::string& statement);

private:
    std::vector<Row> fetchAll(SQLSMALLINT columnCount);
    std::optional<std::string> field(SQLUSMALLINT column);
    void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what) const;

    SQLHENV environment_ = SQL_NULL_HENV;
    SQLHDBC connection_ = SQL_NULL_HDBC;
    SQLHSTMT statement_ = SQL_NULL_HSTMT;
};

}  // namespace zt::bench
