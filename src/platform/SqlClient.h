#pragma once
// Port to a SQL database: the branch and central SQL Servers (ODBC adapter) and the
// local database (SQLite adapter). Every call carries its connection string and returns
// a fully materialised result, so no module can disturb another's rows.

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zt {

// One field value as text (UTF-8); absent when the field is NULL.
// Numbers are written in plain decimal, dates as "YYYY-MM-DD HH:MM:SS", bits as "1"/"0".
class SqlValue {
public:
    SqlValue() = default;
    SqlValue(std::string text) : text_(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    static SqlValue null() { return SqlValue(); }

    bool isNull() const { return !text_.has_value(); }
    // The text, or an empty text for NULL (as a grid cell shows it).
    const std::string& text() const;
    // The value as an integer; throws SqlError when NULL or not a number.
    std::int64_t toInt() const;
    double toDouble() const;

    bool operator==(const SqlValue&) const = default;

private:
    std::optional<std::string> text_;
};

using SqlRow = std::vector<SqlValue>;

struct SqlResult {
    std::vector<std::string> columns;
    std::vector<SqlRow> rows;
    // Rows changed by the last statement that reported a count, or -1.
    std::int64_t rowsAffected = -1;

    bool empty() const { return rows.empty(); }
    // Index of a column by name (case-insensitive), or -1.
    int columnIndex(const std::string& name) const;
    // Field by row and column name; throws SqlError when the column does not exist.
    const SqlValue& field(std::size_t row, const std::string& column) const;
};

struct SqlOptions {
    std::chrono::seconds timeout{300};
};

// Failure of a statement or of the connection; what() is the server's or driver's text.
class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A statement that ran out of its time-out or was stopped by cancel().
class SqlCancelled : public SqlError {
public:
    using SqlError::SqlError;
};

class SqlClient {
public:
    virtual ~SqlClient() = default;

    // Runs a statement that returns rows. Leading results without columns (as a
    // leading "use X" produces) are skipped; the first result with columns is returned.
    virtual SqlResult open(const std::string& connectionString, const std::string& statement,
                           const SqlOptions& options = {}) = 0;

    // Runs a statement for its effect; returns the affected row count or -1.
    virtual std::int64_t execute(const std::string& connectionString, const std::string& statement,
                                 const SqlOptions& options = {}) = 0;

    // Runs the statements in order as one unit: all of them take effect or none. The first
    // failing statement stops the run; what the earlier ones did is rolled back and the
    // failure is thrown as SqlError.
    virtual void executeInTransaction(const std::string& connectionString, const std::vector<std::string>& statements,
                                      const SqlOptions& options = {}) = 0;

    // Asks the statement running on another thread to stop; it then fails with SqlCancelled.
    // Safe to call from any thread, also when nothing runs.
    virtual void cancel() = 0;

    // Closes the connections kept open between calls, once the calls running on them have
    // ended; the next call opens anew. Needed before a database file is replaced, so that no
    // connection goes on writing into the file that was there before.
    virtual void releaseConnections() {}
};

}  // namespace zt
