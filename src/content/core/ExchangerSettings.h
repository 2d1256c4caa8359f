#pragma once
// Where the file exchanger is and how to log on: the row of the central table Info for
// this program. The password is read at run time and kept in memory only.

#include <string>

namespace zt {

class SqlClient;

struct ExchangerSettings {
    std::string server;    // FTPTemp
    std::string login;     // FTPLogin
    std::string password;  // FTPPassword
    std::string folder;    // FTPFolder, below the FTP root
    std::string port;      // FTPPort, as text

    static std::string statement();
    // Reads the first row; throws SqlError when the statement fails or returns no row.
    static ExchangerSettings load(SqlClient& sql, const std::string& centralConnection);
    // The port as a number; 21 when empty; throws std::invalid_argument when not a port.
    int portNumber() const;
};

}  // namespace zt
