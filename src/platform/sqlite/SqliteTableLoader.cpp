/*
 * Creates a new SQLite file and fills it inside one exclusive transaction, with journaling and
 * syncing turned off, then commits, closes and forces the file to disk. create opens the file and
 * begins the transaction. execute runs plain statements such as table definitions. prepare
 * compiles the one insert statement that insert reuses for each row, and commit ends the load.
 * Every SQLite failure passes through fail, which closes the connection before throwing SqlError,
 * so after an exception the loader holds no open database.
 */
#include "platform/sqlite/SqliteTableLoader.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/SqlClient.h"

namespace zt::sqlite {

SqliteTableLoader::~SqliteTableLoader()
{
    // Closing without commit ends the connection with the transaction still open, and SQLite rolls
    // it back.
    close();
}

void SqliteTableLoader::close()
{
    // The statement is finalized first, so sqlite3_close_v2 has nothing left pending on the
    // connection.
    finalize();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteTableLoader::finalize()
{
    if (insert_)
        sqlite3_finalize(insert_);
    insert_ = nullptr;
}

void SqliteTableLoader::fail(const std::string& doing)
{
    // The SQLite message is read before close, because close clears db_.
    const std::string message = doing + ": " + (db_ ? sqlite3_errmsg(db_) : "нет открытой базы");
    close();
    throw SqlError(message);
}

void SqliteTableLoader::create(const std::filesystem::path& file)
{
    // A repeated create first drops any connection left from an earlier one.
    close();
    // One thread fills the file: no locking inside SQLite.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
    std::error_code error;
    // An existing file is refused rather than overwritten; with the error_code overload, a failed
    // check counts as "does not exist" instead of throwing.
    if (std::filesystem::exists(file, error))
        throw SqlError("файл " + file.string() + " уже существует");
    // Kept so that commit can reopen the file for fsync.
    file_ = file;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK)
        fail("не удалось создать " + file.string());
    execute("PRAGMA page_size = 16384");  // long log texts stay on fewer pages
    // Without a journal, a failed or interrupted load cannot be rolled back; the file is usable
    // only once commit returns.
    execute("PRAGMA journal_mode = OFF");
    execute("PRAGMA synchronous = OFF");
    execute("PRAGMA locking_mode = EXCLUSIVE");
    // A negative cache_size is a size in KiB, so this asks for 16 MiB of page cache.
    execute("PRAGMA cache_size = -16384");
    // This transaction stays open across every later execute and insert until commit.
    execute("BEGIN");
}

void SqliteTableLoader::execute(const std::string& statement)
{
    // Before create, or after a failure, db_ is null and the statement is reported as failed
    // without running.
    if (!db_ || sqlite3_exec(db_, statement.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(statement);
}

void SqliteTableLoader::prepare(const std::string& insertStatement)
{
    // A second prepare replaces the earlier insert statement.
    finalize();
    if (!db_ || sqlite3_prepare_v2(db_, insertStatement.c_str(), -1, &insert_, nullptr) != SQLITE_OK)
        fail(insertStatement);
}

void SqliteTableLoader::insert(const std::vector<LoadValue>& values)
{
    if (!insert_)
        fail("нет подготовленной вставки");
    // Reset lets the statement run again after the previous row's step.
    sqlite3_reset(insert_);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite parameters count from 1, so values[0] binds ?1.
        const int at = static_cast<int>(i) + 1;
        const LoadValue& value = values[i];
        if (const auto* number = std::get_if<std::int64_t>(&value))
            sqlite3_bind_int64(insert_, at, *number);
        else if (const auto* real = std::get_if<double>(&value))
            sqlite3_bind_double(insert_, at, *real);
        else if (const auto* text = std::get_if<std::string>(&value))
            sqlite3_bind_text(insert_, at, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(insert_, at);
    }
    // Any result other than SQLITE_DONE, such as a constraint violation, ends the load through
    // fail.
    if (sqlite3_step(insert_) != SQLITE_DONE)
        fail("вставка строки");
}

void SqliteTableLoader::commit()
{
    finalize();
    execute("COMMIT");
    // The handle is closed before the sync, so no SQLite connection still holds the file.
    if (sqlite3_close_v2(db_) != SQLITE_OK)
        fail("закрытие базы");
    db_ = nullptr;
    // Filled without syncing: the whole file reaches the disk now, before anyone renames it.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    // The file counts as synced only when both open and fsync succeed.
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw SqlError("не удалось записать на диск " + file_.string());
}

}  // namespace zt::sqlite
