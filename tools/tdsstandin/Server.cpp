/*
 * Accepts TCP clients on a loopback IPv4 address and serves each one through Connection on its own
 * thread, using a self-pipe to wake the poll loop for shutdown. listen() must run before run().
 * run() polls the listener and the pipe's read end, accepting clients and reaping finished threads
 * on each pass. stop() writes one byte to the pipe, which ends the loop. accept() and
 * reapFinished() share clients_ under clientsMutex_, and each client thread sets its shared atomic
 * flag once Connection::run returns.
 */
#include "Server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "Connection.h"

namespace zt::tdsstandin {

namespace {

std::runtime_error systemError(const std::string& what)
{
    // Reads errno while the error is built, so call this right after the failing system call,
    // before anything else can overwrite errno.
    return std::runtime_error(what + ": " + std::strerror(errno));
}

in_addr loopbackAddress(const std::string& host)
{
    in_addr address{};
    const std::string numeric = host == "localhost" ? "127.0.0.1" : host;
    if (::inet_pton(AF_INET, numeric.c_str(), &address) != 1 || (ntohl(address.s_addr) >> 24) != 127)
        throw std::runtime_error("--host must be a loopback address such as 127.0.0.1, not '" + host + "'");
    return address;
}

}  // namespace

Server::Server(const sqlscript::Script& script, BatchLog& log) : script_(script), log_(log)
{
    int pipeEnds[2];
    // Both ends are close-on-exec, so neither end is inherited across exec.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw systemError("pipe");
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
}

Server::~Server()
{
    // Shuts down live client sockets and joins every thread before the pipe and listener
    // descriptors are closed.
    reapFinished(true);
    for (int fd : {listener_, wakeRead_, wakeWrite_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

std::uint16_t Server::listen(const std::string& host, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = loopbackAddress(host);
    address.sin_port = htons(port);
    // The descriptor is stored before bind and listen can throw, so the destructor still closes it
    // on failure.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        throw systemError("socket");
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw systemError("cannot bind " + host + ":" + std::to_string(port));
    if (::listen(listener_, 64) != 0)
        throw systemError("listen");
    socklen_t length = sizeof address;
    // When port 0 was asked for, this is how the port the kernel picked is learned.
    if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw systemError("getsockname");
    return ntohs(address.sin_port);
}

void Server::run()
{
    constexpr int kReapIntervalMs = 1000;
    for (;;) {
        // Rebuilt on every pass because poll overwrites revents.
        pollfd watched[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        // The one-second time-out makes finished clients get reaped even when no new connection
        // arrives.
        const int ready = ::poll(watched, 2, kReapIntervalMs);
        if (ready < 0 && errno != EINTR)
            throw systemError("poll");
        // Any event on the wake pipe ends the loop. The byte is never read, so the pipe stays
        // readable.
        if (watched[1].revents != 0)
            break;
        if (ready > 0 && (watched[0].revents & POLLIN) != 0)
            accept();
        reapFinished(false);
    }
    reapFinished(true);
}

void Server::stop()
{
    const char wake = 1;
    // Retries only on EINTR. Other failures are ignored, and a full pipe is already readable
    // anyway.
    while (::write(wakeWrite_, &wake, 1) < 0 && errno == EINTR) {
    }
}

void Server::accept()
{
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
        // The client gave up already, or descriptors ran out: keep serving the others,
        // without spinning while the listener stays readable.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            ::poll(nullptr, 0, 100);
        // Other failures, such as a connection aborted before it was taken, just return to the
        // poll loop.
        return;
    }
    const int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Ids start at 1; nextId_ is only touched on the thread running run().
    const int id = ++nextId_;
    // Shared between the thread and its Client entry, so either can outlive the other.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(clientsMutex_);
    clients_.push_back({socket, std::thread([this, socket, id, finished] {
                            // The thread only shuts the socket down. Closing is left to
                            // reapFinished, so the descriptor number cannot be reused by a new
                            // accept while its Client entry still refers to it.
                            Connection(socket, id, script_, log_, expectedLogin_).run();
                            ::shutdown(socket, SHUT_RDWR);
                            finished->store(true);
                        }),
                        finished});
}

void Server::reapFinished(bool all)
{
    std::lock_guard lock(clientsMutex_);
    for (auto it = clients_.begin(); it != clients_.end();) {
        // When ending everything, a live socket is shut down so blocking reads and writes on it
        // return before the join below waits for its thread.
        if (all && !it->finished->load())
            ::shutdown(it->socket, SHUT_RDWR);
        if (!all && !it->finished->load()) {
            ++it;
            continue;
        }
        // Join before close, so the thread is done with the descriptor first.
        it->thread.join();
        ::close(it->socket);
        it = clients_.erase(it);
    }
}

}  // namespace zt::tdsstandin
