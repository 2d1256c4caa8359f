#pragma once
// One content server of the download window's list: a row of its server table.

#include <string>

namespace zt {

namespace ContentProtocol {
inline constexpr const char* Ftp = "FTP";
inline constexpr const char* Share = "NetBIOS";
inline constexpr const char* Http = "HTTP";
}  // namespace ContentProtocol

struct ContentServer {
    std::string name;
    std::string address;   // host name or address; for HTTP the web host
    std::string login;
    std::string password;
    std::string port;
    std::string folder;    // FTP directory, the share's mounted folder, or the path below the web host
    std::string filialId;  // "0" for a public server
    std::string protocol;  // ContentProtocol
    std::string serverId;
    std::string owner;
    std::string description;
    std::string origin;    // "Local", "Remote", or empty for the orders server
    bool checked = false;

    bool isLocal() const { return origin == "Local"; }
};

}  // namespace zt
