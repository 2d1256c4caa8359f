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
    // under a name of its own) with what identified the file (address, size, ETag or
    // Last-Modified), and the next download of that target from the same address
    // continues from it with a Range and If-Range request when the server allows it.
    bool resume = false;
    // Sent as User-Agent; empty sends the program's own name.
    std::string userAgent;
    // download only: the size a HEAD answer announced, or -1. A body of another size fails.
    std::int64_t announcedLength = -1;
    // When set, its Stop ends every wait of the request (connecting, a HEAD, the answer).
    const Progress* stop = nullptr;
};

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Redirects to http and https addresses are followed (a few at most); the final answer
    // is judged by the same rules as a direct one, and a failure names where it led.

    // GET into memory; throws HttpError on a transport failure or a status other than 2xx.
    virtual std::string get(const HttpRequest& request) = 0;
    // GET into a file, written under a temporary name and renamed only when the answer is
    // provably the whole file: a 200, or a 206 that continues the partial data exactly,
    // of the size every answer announced (a body without any length only when the
    // connection ended cleanly). A Stop requested through progress ends it with HttpError
    // and removes the partial data; the caller tells the two apart by asking progress.
    virtual void download(const HttpRequest& request, const std::string& targetPath, Progress& progress) = 0;
    // HEAD: the size the server announces, or -1.
    virtual std::int64_t contentLength(const HttpRequest& request) = 0;
};

}  // namespace zt
