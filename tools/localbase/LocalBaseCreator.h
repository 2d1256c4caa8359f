#pragma once
// Creates a local database file from an SQL script (demo/localbase-1.0.sql): for set-up
// and for tests that need a real LocalBase.mdb. The file is built under a temporary name
// in the target folder and renamed when complete; an existing target is never replaced.

#include <filesystem>
#include <string>

namespace zt {

class LocalBaseCreator {
public:
    // Throws std::runtime_error naming the file and the SQLite message on any failure.
    static void createFromScript(const std::filesystem::path& script, const std::filesystem::path& target);
    static void createFromText(const std::string& scriptText, const std::filesystem::path& target);
};

}  // namespace zt
