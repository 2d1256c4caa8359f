#pragma once
// The real servers the transfer adapter tests talk to, each started on 127.0.0.1 for one
// test: the scripted FTP and HTTP servers (with their fault options), lighttpd and
// tinyproxy with basic authentication.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ServerProcess.h"

namespace zt::test {

class TransferServer {
public:
    // kind "ftp" or "http"; options are the script's fault options.
    TransferServer(const std::string& kind, const std::filesystem::path& root, std::vector<std::string> options = {},
                   const std::string& user = "Filial", const std::string& password = "");
    int port() const { return process_->port(); }
    std::string url(const std::string& path) const;
    // The commands or requests the server received, one per line.
    std::vector<std::string> received() const;

private:
    std::string kind_;
    std::filesystem::path log_;
    std::unique_ptr<ServerProcess> process_;
};

class Lighttpd {
public:
    Lighttpd(const std::filesystem::path& root, const std::filesystem::path& workFolder);
    std::string url(const std::string& path) const;

private:
    std::unique_ptr<ServerProcess> process_;
    int port_ = 0;
};

class Tinyproxy {
public:
    Tinyproxy(const std::string& user, const std::string& password, const std::filesystem::path& workFolder);
    int port() const { return port_; }

private:
    std::unique_ptr<ServerProcess> process_;
    int port_ = 0;
};

}  // namespace zt::test
