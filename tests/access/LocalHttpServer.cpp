#include "access/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zt::test {
namespace {

// Only the reason phrases the tests use are named; any other status gets the placeholder "Status".
const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    default: return "Status";
    }
}

void sendAll(int socket, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL keeps a peer that has gone away from raising SIGPIPE; an error or a
        // zero-byte send ends the loop quietly.
        ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string headerValue(const std::string& head, const std::string& name)
{
    // Searching with a leading CR LF matches the name only at the start of a header line, so
    // "Proxy-Authorization" is never taken for "Authorization".
    auto at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    // Skips the CR LF, the name, the colon and the space, that is 2 + size + 2 characters.
    at += name.size() + 4;
    return head.substr(at, head.find("\r\n", at) - at);
}

}  // namespace

LocalHttpServer::LocalHttpServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname below reads the chosen number into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    // The thread starts only after port_ is set and the listener is ready.
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // serve sees the flag within one 50 ms poll, unless it is inside answer, which can wait up to
    // 2 seconds per read.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string LocalHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::route(const std::string& target, HttpRoute answer)
{
    std::lock_guard lock(mutex_);
    routes_[target] = std::move(answer);
}

std::vector<std::string> LocalHttpServer::requestHeads() const
{
    std::lock_guard lock(mutex_);
    return heads_;
}

void LocalHttpServer::serve()
{
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // On a timeout or an error the loop goes back and checks stopping_ again.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        answer(client);
        ::close(client);
    }
}

void LocalHttpServer::answer(int client)
{
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head, and any request body is ignored. Two seconds
    // of silence or a closed connection drop the client without an answer.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, 2000) <= 0)
            return;
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // Keeps the head up to and including the CR LF of its last header. This drops the blank line
    // and anything after it, and the kept CR LF lets headerValue find the last header.
    head.resize(head.find("\r\n\r\n") + 2);
    // Targets without a route get this 404.
    HttpRoute route{404, "no such page", -1, {}};
    {
        std::lock_guard lock(mutex_);
        heads_.push_back(head);
        const auto method_end = head.find(' ');
        // The target lies between the first and second spaces of the request line: "GET /x
        // HTTP/1.1" gives "/x", and through a proxy it is the absolute address.
        const auto target = head.substr(method_end + 1, head.find(' ', method_end + 1) - method_end - 1);
        if (auto found = routes_.find(target); found != routes_.end())
            route = found->second;
    }
    // The check works on the copied route, outside the lock.
    if (!route.basicCredentials.empty() && headerValue(head, "Authorization") != "Basic " + route.basicCredentials)
        route = {401, "who are you?", -1, {}};
    const bool headOnly = head.rfind("HEAD ", 0) == 0;
    // A route can announce more bytes than it sends; closing the connection afterwards leaves the
    // client with a short transfer.
    const long long length = route.announcedLength >= 0 ? route.announcedLength
                                                          : static_cast<long long>(route.body.size());
    // A HEAD request gets the same status and Content-Length but no body, and "Connection: close"
    // matches closing the socket after each answer.
    sendAll(client, "HTTP/1.1 " + std::to_string(route.status) + " " + reason(route.status) +
                        "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n" +
                        (headOnly ? std::string() : route.body));
}

}  // namespace zt::test
