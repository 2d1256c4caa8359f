/*
 * Builds the absolute, lexically normalised path of the local database and a connection string
 * that carries it in quotes.
 */
#include "config/core/LocalBaseConnection.h"

namespace zt {

std::filesystem::path LocalBaseConnection::file(const std::filesystem::path& programFolder)
{
    return std::filesystem::absolute(programFolder / FileName).lexically_normal();
}

std::string LocalBaseConnection::connectionString(const std::filesystem::path& programFolder)
{
    // Each quote in the path is doubled inside the quotes, so a folder /a"b gives
    // "/a""b/LocalBase.mdb".
    std::string quoted = "\"";
    for (char c : file(programFolder).string()) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return "Provider=Microsoft.Jet.OLEDB.4.0;Password=\"\";Data Source=" + quoted + ";Persist Security Info=True";
}

}  // namespace zt
