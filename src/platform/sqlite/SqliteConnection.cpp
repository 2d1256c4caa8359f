/*
 * Wraps one sqlite3 handle. The constructor opens an existing file, verifies that it is a database
 * and installs JetLike; run and runInTransaction feed text to runText, which prepares the
 * statements one after another and steps each through runStatement. A RunningSpan marks every
 * call, so interrupt() from another thread acts only while a call runs; the request flag is
 * checked between statements and by fail, which then throws SqlCancelled.
 */
#include "platform/sqlite/SqliteConnection.h"

#include "platform/sqlite/JetLike.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>
#include <string_view>

namespace zt::sqlite {

namespace {

constexpr int busyTimeoutMilliseconds = 5000;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string fileText(const std::filesystem::path& file)
{
    return file.string();
}

// Shortest text that reads back to the same value ("0.1", not "0.10000000000000001").
std::string doubleText(double value)
{
    // to_chars without a precision writes the shortest text that reads back exactly; 64 characters
    // hold any double.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

SqlValue columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return SqlValue::null();
    case SQLITE_INTEGER:
        // Numbers come back as decimal text: integer 42 as "42", real 0.5 as "0.5".
        return SqlValue(std::to_string(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return SqlValue(doubleText(sqlite3_column_double(statement, column)));
    default: {  // text, or a blob passed on byte for byte
        // sqlite3_column_blob gives the stored bytes without text conversion; an empty value may
        // give a null pointer, read as zero bytes.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        int size = sqlite3_column_bytes(statement, column);
        return SqlValue(std::string(bytes ? bytes : "", static_cast<std::size_t>(size)));
    }
    }
}

// First keyword of the statement text, upper-cased, after blanks and comments.
std::string leadingKeyword(std::string_view text)
{
    std::size_t pos = 0;
    for (;;) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        if (text.substr(pos, 2) == "--") {
            pos = std::min(text.find('\n', pos), text.size());
        } else if (text.substr(pos, 2) == "/*") {
            std::size_t end = text.find("*/", pos + 2);
            pos = end == std::string_view::npos ? text.size() : end + 2;
        } else {
            break;
        }
    }
    std::string keyword;
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])))
        keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos++])));
    return keyword;
}

// sqlite3_changes() keeps the count of the last INSERT/UPDATE/DELETE, so it is read only
// after statements of that kind (a WITH that writes is one of them).
bool changesRows(sqlite3_stmt* statement)
{
    // Read-only statements are ruled out first, so a WITH that only selects never reports the
    // count of an earlier write.
    if (sqlite3_stmt_readonly(statement))
        return false;
    std::string keyword = leadingKeyword(sqlite3_sql(statement));
    return keyword == "INSERT" || keyword == "UPDATE" || keyword == "DELETE" || keyword == "REPLACE" ||
           keyword == "WITH";
}

}  // namespace

SqliteConnection::SqliteConnection(std::filesystem::path file) : file_(std::move(file))
{
    std::error_code error;
    // Checked first so that a missing file is reported by name before SQLite is asked to open it.
    if (!std::filesystem::exists(file_, error))
        throw SqlError("The local database file " + fileText(file_) + " does not exist");
    openExisting();
    sqlite3_busy_timeout(db_, busyTimeoutMilliseconds);
    checkIsSqliteDatabase();
    if (JetLike::install(db_) != SQLITE_OK)
        closeAndThrow("Cannot prepare the local database " + fileText(file_) + ": " + sqlite3_errmsg(db_));
}

void SqliteConnection::openExisting()
{
    // Without SQLITE_OPEN_CREATE the open fails instead of creating a file.
    int code = sqlite3_open_v2(fileText(file_).c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (code != SQLITE_OK)
        closeAndThrow("Cannot open the local database " + fileText(file_) + ": " +
                      (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code)));
}

// Reading the schema reads the file header: a file of another kind fails here, unchanged.
void SqliteConnection::checkIsSqliteDatabase()
{
    int code = sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        return;
    std::string reason = sqlite3_errmsg(db_);
    // Extended result codes keep the primary code in the low byte, so & 0xff matches every variant
    // of SQLITE_NOTADB.
    if ((code & 0xff) == SQLITE_NOTADB)
        closeAndThrow("The file " + fileText(file_) + " is not a SQLite database (" + reason + ")");
    closeAndThrow("Cannot open the local database " + fileText(file_) + ": " + reason);
}

void SqliteConnection::closeAndThrow(const std::string& message)
{
    // The handle can exist even after a failed open, so it is closed before throwing; closing a
    // null handle does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqlError(message);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(db_);
}

// Marks the connection as running for interrupt(), from a call's start to its end.
class SqliteConnection::RunningSpan {
public:
    explicit RunningSpan(SqliteConnection& connection) : connection_(connection)
    {
        // Clearing the flag at the start keeps a cancel aimed at an earlier call from stopping
        // this one.
        connection_.interruptRequested_ = false;
        connection_.running_ = true;
    }
    ~RunningSpan() { connection_.running_ = false; }
    RunningSpan(const RunningSpan&) = delete;
    RunningSpan& operator=(const RunningSpan&) = delete;

private:
    SqliteConnection& connection_;
};

SqlResult SqliteConnection::run(const std::string& text)
{
    RunningSpan span(*this);
    return runText(text);
}

// SQLite stops reading a statement text at a NUL, so the part after one would be skipped
// silently (or, with nothing before it, never consumed): such a text is refused whole.
SqlResult SqliteConnection::runText(const std::string& text)
{
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        throw SqlError("The statement text contains a NUL character at byte " + std::to_string(nul) +
                       "; nothing of it was run");
    SqlResult result;
    bool captured = false;
    const char* next = text.c_str();
    const char* end = next + text.size();
    while (next < end) {
        // Checked before each statement, so a request arriving between statements stops the rest
        // of the text.
        throwIfInterrupted();
        sqlite3_stmt* prepared = nullptr;
        const char* start = next;
        // next comes back pointing past the prepared statement, so the loop walks the text one
        // statement at a time.
        int code = sqlite3_prepare_v2(db_, start, static_cast<int>(end - start), &prepared, &next);
        if (code != SQLITE_OK)
            fail(code);
        if (!prepared) {
            if (next <= start)
                break;  // SQLite found nothing more it could read
            continue;  // only blanks or a comment remained
        }
        StatementHandle statement(prepared);
        // Only the first statement with columns supplies rows; later ones are still stepped to the
        // end.
        bool captureRows = !captured && sqlite3_column_count(prepared) > 0;
        runStatement(prepared, result, captureRows);
        captured = captured || captureRows;
    }
    throwIfInterrupted();
    return result;
}

void SqliteConnection::runStatement(sqlite3_stmt* statement, SqlResult& result, bool captureRows)
{
    const int columns = sqlite3_column_count(statement);
    // Names are taken before stepping, so a query without rows still reports its columns.
    if (captureRows)
        for (int column = 0; column < columns; ++column)
            result.columns.emplace_back(sqlite3_column_name(statement, column));
    for (;;) {
        int code = sqlite3_step(statement);
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW)
            fail(code);
        if (!captureRows)
            continue;
        SqlRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column)
            row.push_back(columnValue(statement, column));
        result.rows.push_back(std::move(row));
    }
    if (changesRows(statement))
        result.rowsAffected = sqlite3_changes64(db_);
}

void SqliteConnection::runInTransaction(const std::vector<std::string>& texts)
{
    RunningSpan span(*this);
    // runText rather than run, so no second RunningSpan clears a cancel made during the
    // transaction; BEGIN IMMEDIATE takes the write lock at once, so waiting for another writer
    // happens here, within the busy time-out.
    runText("BEGIN IMMEDIATE");
    try {
        for (const auto& text : texts)
            runText(text);
        runText("COMMIT");
    } catch (...) {
        // An interrupted write may have rolled back already; then there is nothing to undo.
        if (!sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // The first failure is rethrown; the result of the ROLLBACK itself is not checked.
        throw;
    }
}

void SqliteConnection::interrupt()
{
    // Outside a call there is nothing to stop, and the next call would clear the flag anyway.
    if (!running_)
        return;
    interruptRequested_ = true;
    sqlite3_interrupt(db_);
}

void SqliteConnection::fail(int code)
{
    std::string message = sqlite3_errmsg(db_);
    // Once a cancel was requested, any failure is reported as SqlCancelled, not only
    // SQLITE_INTERRUPT.
    if ((code & 0xff) == SQLITE_INTERRUPT || interruptRequested_)
        throw SqlCancelled(message);
    if ((code & 0xff) == SQLITE_NOTADB)
        throw SqlError("The file " + fileText(file_) + " is not a SQLite database (" + message + ")");
    throw SqlError(message);
}

void SqliteConnection::throwIfInterrupted() const
{
    if (interruptRequested_)
        throw SqlCancelled("interrupted");
}

}  // namespace zt::sqlite
