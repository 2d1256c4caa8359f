/*
 * Builds an SQLite file from an SQL script. The script text runs as one transaction into a file
 * named after the target plus ".part" and the process id. That file is renamed onto the target
 * only after the database is closed. Any failure removes the partial file and passes the exception
 * on.
 */
#include "localbase/LocalBaseCreator.h"

#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zt {
namespace {

// Owns one SQLite connection; copying is deleted so that the destructor closes the handle exactly
// once.
class Database {
public:
    explicit Database(const std::filesystem::path& file)
    {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 can fail yet still return a handle carrying the message, and that
            // handle must be closed too; a null handle means there was no memory for one.
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("Cannot create " + file.string() + ": " + message);
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void run(const std::string& script, const std::filesystem::path& file)
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error("Cannot build " + file.string() + ": " + message);
        }
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

void LocalBaseCreator::createFromScript(const std::filesystem::path& script, const std::filesystem::path& target)
{
    std::ifstream in(script, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read " + script.string());
    std::ostringstream text;
    text << in.rdbuf();
    createFromText(text.str(), target);
}

void LocalBaseCreator::createFromText(const std::string& scriptText, const std::filesystem::path& target)
{
    if (std::filesystem::exists(target))
        throw std::runtime_error(target.string() + " already exists; it is left as it is");
    // For target /data/LocalBase.mdb and process 4242 this is /data/LocalBase.mdb.part4242.
    // Keeping it in the same folder keeps the rename within one file system; a leftover from an
    // earlier run with the same id is removed first.
    const auto temporary = target.parent_path() / (target.filename().string() + ".part" + std::to_string(getpid()));
    std::filesystem::remove(temporary);
    try {
        {
            // The inner block closes the connection before the rename.
            Database database(temporary);
            // BEGIN and COMMIT around the script make its statements apply together; errors name
            // the target, not the temporary file.
            database.run("BEGIN;\n" + scriptText + "\nCOMMIT;", target);
        }
        std::filesystem::rename(temporary, target);
    } catch (...) {
        // The error_code form of remove keeps the cleanup from throwing over the original
        // exception.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

}  // namespace zt
