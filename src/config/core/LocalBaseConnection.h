#pragma once
// Where the local database lives and the connection string every module reaches it with:
// the Jet-style string of the original program with the full path of the file, which the
// SQLite adapter reads its "Data Source" from.

#include <filesystem>
#include <string>

namespace zt {

class LocalBaseConnection {
public:
    static constexpr const char* FileName = "LocalBase.mdb";

    static std::filesystem::path file(const std::filesystem::path& programFolder);
    // Provider=Microsoft.Jet.OLEDB.4.0;Password="";Data Source="<full path>";Persist Security Info=True
    // The path is quoted, so blanks, semicolons and quotes in folder names survive.
    static std::string connectionString(const std::filesystem::path& programFolder);
};

}  // namespace zt
