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
    // When used, the session connects to proxy.server:proxy.port and logs on as
    // user@proxy.login@host with the password password@proxy.password (just password
    // when proxy.password is empty).
    ProxySettings proxy;
    // Connecting, each reply and a data connection without progress may take this long.
    long timeoutSeconds = 60;
    // When set, its Stop ends every wait of the session (greeting, replies, transfers).
    const Progress* stop = nullptr;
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
    // Size of a remote file in bytes, or -1 when the server says it does not exist (550);
    // any other failure, a refused SIZE included, throws FtpError.
    virtual std::int64_t size(const std::string& remoteName) = 0;
    // Downloads into targetPath under a temporary name, renamed only when exactly the size
    // the server reported (SIZE) arrived; more data than that fails at once. A broken
    // download of a large file keeps its partial data beside the target (hidden, under a
    // name of its own) with what identified the file (server, path, SIZE, MDTM), and the
    // next retrieve of that target from the same file continues from it (REST) when the
    // server allows it. Stop requested through progress ends it with FtpError and removes
    // the partial data; the caller tells the two apart by asking progress.
    virtual void retrieve(const std::string& remoteName, const std::string& targetPath, Progress& progress) = 0;
    virtual void store(const std::string& sourcePath, const std::string& remoteName, Progress& progress) = 0;
    virtual void remove(const std::string& remoteName) = 0;
};

}  // namespace zt
