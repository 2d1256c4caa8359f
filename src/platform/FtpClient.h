#pragma once
// Port to an FTP client (libcurl adapter). One object is one session with one server.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/HttpClient.h"

namespace zt {

class Progress;

struct FtpLogin {
    std::string host;
    int port = 21;
    std::string user;
    std::string password;
    bool passive = false;
    ProxySettings proxy;
};

class FtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FtpClient {
public:
    virtual ~FtpClient() = default;
    virtual void connect(const FtpLogin& login) = 0;
    virtual void disconnect() = 0;
    virtual void changeDirectory(const std::string& path) = 0;
    virtual void makeDirectory(const std::string& name) = 0;
    // Size of a remote file in bytes, or -1 when it does not exist.
    virtual std::int64_t size(const std::string& remoteName) = 0;
    // Downloads into targetPath under a temporary name, renamed when complete.
    virtual void retrieve(const std::string& remoteName, const std::string& targetPath, Progress& progress) = 0;
    virtual void store(const std::string& sourcePath, const std::string& remoteName, Progress& progress) = 0;
    virtual void remove(const std::string& remoteName) = 0;
};

}  // namespace zt
