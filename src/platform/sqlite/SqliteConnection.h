#pragma once
// One open SQLite database file. Internal to the SQLite adapter; the owner serialises its
// use through mutex(), while interrupt() may come from any thread.

#include "platform/SqlClient.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zt::sqlite {

class SqliteConnection {
public:
    // Opens an existing file read-write and checks that it is a SQLite database; throws
    // SqlError naming the file otherwise. Never creates or changes the file while checking.
    explicit SqliteConnection(std::filesystem::path file);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    std::mutex& mutex() { return mutex_; }

    // Runs every statement of the text in order. The rows of the first statement with
    // columns are returned; rowsAffected is the count of the last INSERT/UPDATE/DELETE.
    SqlResult run(const std::string& text);

    // Statements of run() in one transaction; rolled back when any of them fails.
    void runInTransaction(const std::vector<std::string>& texts);

    // Stops the statement running now, if any (it then fails with SqlCancelled).
    void interrupt();

private:
    class RunningSpan;

    void openExisting();
    void checkIsSqliteDatabase();
    [[noreturn]] void closeAndThrow(const std::string& message);

    SqlResult runText(const std::string& text);
    void runStatement(sqlite3_stmt* statement, SqlResult& result, bool captureRows);
    [[noreturn]] void fail(int code);
    void throwIfInterrupted() const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::atomic<bool> running_{false};
    std::atomic<bool> interruptRequested_{false};
};

}  // namespace zt::sqlite
