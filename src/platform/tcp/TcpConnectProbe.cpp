/*
 * Checks whether a TCP port on a host accepts a connection within a time limit. connect resolves
 * the host to its stream addresses of any family. It then passes each address in turn to
 * tryAddress, which opens a non-blocking socket and waits for the handshake against one deadline
 * shared by all the attempts. The first success, or reaching the deadline, ends the loop. No data
 * is sent, and each socket is closed right after its attempt.
 */
#include "platform/tcp/TcpConnectProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace zt {
namespace {

using Clock = std::chrono::steady_clock;

// 0 when connected, else the errno of the failure (ETIMEDOUT when the time ran out).
int tryAddress(const addrinfo& address, Clock::time_point deadline)
{
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
    if (fd < 0)
        return errno;
    int result = 0;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
        result = errno;
        // EINPROGRESS is the normal reply of a non-blocking connect; any other errno is the final
        // result for this address.
        if (result == EINPROGRESS) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd wait{fd, POLLOUT, 0};
            // Time spent on earlier addresses shortens the wait: with a 3000 ms limit and 2800 ms
            // already used, poll waits 200 ms; with none left it is not called.
            const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left)) : 0;
            socklen_t size = sizeof result;
            // Once the socket is writable, SO_ERROR reports 0 for an accepted connection or the
            // errno of the refusal.
            if (ready <= 0)
                result = ETIMEDOUT;
            else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0)
                result = errno;
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

TcpProbeResult TcpConnectProbe::connect(const std::string& host, int port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int code = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (code != 0 || !found)
        return {false, "не удалось найти адрес узла " + host + ": " + ::gai_strerror(code)};
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int error = ETIMEDOUT;
    for (addrinfo* address = found; address; address = address->ai_next) {
        error = tryAddress(*address, deadline);
        // A failed address moves on to the next one, for example from a refused IPv6 address to
        // IPv4, but only while time is left.
        if (error == 0 || Clock::now() >= deadline)
            break;
    }
    ::freeaddrinfo(found);
    if (error == 0)
        return {true, {}};
    return {false, std::string("порт ") + std::to_string(port) + ": " + std::strerror(error)};
}

}  // namespace zt
