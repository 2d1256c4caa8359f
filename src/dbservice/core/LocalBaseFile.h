#pragma once
// The local database file LocalBase.mdb in the program folder: whether it is there and is
// a SQLite database, and what the user is told when it is not. Checking only reads the
// file's first bytes; a file that is not a SQLite database (for example the Jet file of an
// old installation) is never opened by the database engine, so it stays untouched.

#include <filesystem>
#include <string>
#include <vector>

namespace zt {

class Dialogs;

enum class LocalBaseState { Ready, Missing, Unreadable, NotSqlite };

class LocalBaseFile {
public:
    explicit LocalBaseFile(std::filesystem::path programFolder);

    std::filesystem::path path() const;
    std::string connectionString() const;

    LocalBaseState state() const;
    // True when the file starts like a Jet or ACE database (Access .mdb / .accdb).
    bool isJetDatabase() const;

    // The three lines shown when the file is missing.
    static std::vector<std::string> missingMessage();
    // What is wrong with a file that is not a SQLite database and what to do about it.
    std::vector<std::string> notSqliteMessage() const;
    // A file that is there but cannot be read (no right to read it, a folder of that
    // name...): the file and the system's reason.
    std::vector<std::string> unreadableMessage() const;

    // The check at the window's creation: true when the file can be used; otherwise the
    // matching dialog has been shown.
    bool checkAtStartup(Dialogs& dialogs) const;

private:
    // The first bytes of the file; the system's reason in error when it cannot be read.
    std::string header(std::size_t size, std::string* error = nullptr) const;

    std::filesystem::path programFolder_;
};

}  // namespace zt
