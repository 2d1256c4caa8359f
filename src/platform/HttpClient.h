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
    // download only: a broken transfer keeps its partial data beside the target (hidden,
    // under a name of its own) and the next download of that target continues from it
    // with a Range request when the server allows it.
    bool resume = false;
    // Sent as User-Agent; empty sends the program's own name.
    std::string userAgent;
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
    // GET into a file, written under a temporary name and renamed when complete and, when
    // the server announced a size, of that size. Redirects are not followed. A Stop
    // requested through progress ends it with HttpError; the caller tells the two apart
    // by asking progress.
    virtual void download(const HttpRequest& request, const std::string& targetPath, Progress& progress) = 0;
    // HEAD: the size the server announces, or -1.
    virtual std::int64_t contentLength(const HttpRequest& request) = 0;
};

}  // namespace zt
