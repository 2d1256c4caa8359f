#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the HTTP adapter's tests. It answers each
// connection with the route of the request's path and closes it, and it keeps every
// request head it received.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zt::test {

struct HttpRoute {
    int status = 200;
    std::string body;
    // Content-Length announced; -1 announces the body's own length.
    long long announcedLength = -1;
    // When not empty, a request without "Authorization: Basic <this>" gets 401.
    std::string basicCredentials;
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // Routes match the request target exactly (origin form, or absolute form via a proxy).
    void route(const std::string& target, HttpRoute answer);
    std::vector<std::string> requestHeads() const;

private:
    void serve();
    void answer(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    mutable std::mutex mutex_;
    std::map<std::string, HttpRoute> routes_;
    std::vector<std::string> heads_;
    std::thread thread_;
};

}  // namespace zt::test
