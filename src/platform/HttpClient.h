#pragma once
// Port to an HTTP(S) client (libcurl adapter).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zt {

class Progress;

struct ProxySettings {
    bool use = false;
    std::string server;
    std::string port;
    std::string login;
    std::string password;
};

struct HttpRequest {
    std::string url;
    ProxySettings proxy;
    std::string user;       // basic authentication, when not empty
    std::string password;
    long timeoutSeconds = 60;
};

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // GET into memory; throws HttpError on a transport failure or a status of 400 and above.
    virtual std::string get(const HttpRequest& request) = 0;
    // GET into a file, written under a temporary name and renamed when complete.
    virtual void download(const HttpRequest& request, const std::string& targetPath, Progress& progress) = 0;
    // HEAD: the size the server announces, or -1.
    virtual std::int64_t contentLength(const HttpRequest& request) = 0;
};

}  // namespace zt
