/*
 * Sends one ICMP echo request to an IPv4 host and waits for its reply. ping resolves the name,
 * opens a socket through openSocket, builds the packet with IcmpEchoReply::request and polls until
 * the deadline. Each datagram goes to IcmpEchoReply::parse, and those it rejects are skipped. If
 * resolving, opening or sending fails, sendFailed is set and ping returns without waiting.
 * Sequence numbers come from one process-wide atomic counter, so concurrent pings get distinct
 * numbers until it wraps at 65536.
 */
#include "platform/icmp/IcmpPinger.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/LogSink.h"
#include "platform/icmp/IcmpEchoReply.h"

namespace zt {
namespace {

using Clock = std::chrono::steady_clock;

// The same text is sent and required back, so a datagram with any other payload is dropped as not
// ours.
constexpr std::string_view Payload = "ZarvelToolKit echo 0123456789abcd";

// Owns a descriptor and closes it when it leaves scope. Copying is deleted so the descriptor is
// closed only once.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The datagram socket first; the raw one only when that is refused.
std::optional<int> openSocket(bool& raw, int& error)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    raw = false;
    if (fd < 0) {
        // The errno of the datagram attempt is saved before the raw attempt can overwrite it.
        error = errno;
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    if (fd < 0)
        return std::nullopt;
    // IP_RECVTTL asks the kernel to deliver the TTL as control data. On the raw socket the TTL is
    // read from the IP header instead.
    if (!raw) {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
    }
    return fd;
}

std::optional<sockaddr_in> resolve(const std::string& host, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int code = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (code != 0 || !found) {
        error = "не удалось найти адрес узла " + host + ": " + ::gai_strerror(code);
        return std::nullopt;
    }
    sockaddr_in address{};
    // Only the first address getaddrinfo returns is used. With AF_INET its ai_addr is a
    // sockaddr_in, so the copy fits.
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    return address;
}

std::string addressText(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

// Walks the control messages recvmsg filled in, looking for IPPROTO_IP/IP_TTL. Returns -1 when
// none is present.
int ttlFrom(msghdr& message)
{
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part))
        if (part->cmsg_level == IPPROTO_IP && part->cmsg_type == IP_TTL) {
            int ttl = -1;
            std::memcpy(&ttl, CMSG_DATA(part), sizeof ttl);
            return ttl;
        }
    return -1;
}

std::uint16_t nextSequence()
{
    static std::atomic<std::uint16_t> sequence{1};
    return sequence++;
}

}  // namespace

PingReply IcmpPinger::ping(const std::string& host, int timeoutMs, LogSink& status)
{
    PingReply reply;
    const auto address = resolve(host, reply.error);
    if (!address) {
        reply.sendFailed = true;
        return reply;
    }
    bool raw = false;
    int refused = 0;
    const auto fd = openSocket(raw, refused);
    if (!fd) {
        reply.sendFailed = true;
        reply.notPermitted = true;
        reply.error = NotPermittedText;
        return reply;
    }
    Socket socket(*fd);
    // The low 16 bits of the process id. Only on the raw socket is it passed to parse as the
    // identifier to check.
    const auto identifier = static_cast<std::uint16_t>(::getpid() & 0xFFFF);
    const std::uint16_t sequence = nextSequence();
    const auto packet = IcmpEchoReply::request(identifier, sequence, Payload);
    const std::string target = addressText(*address);
    // The round trip is measured from just before sendto, so the time the send takes is included.
    const auto sentAt = Clock::now();
    if (::sendto(socket.fd(), packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&*address),
                 sizeof *address) < 0) {
        reply.sendFailed = true;
        // A send refused with EACCES or EPERM gets the same message as a socket that could not be
        // opened at all.
        reply.notPermitted = errno == EACCES || errno == EPERM;
        reply.error = reply.notPermitted ? NotPermittedText : std::string("эхо-запрос не отправлен: ") + std::strerror(errno);
        return reply;
    }
    status.addLine("   Эхо-запрос к " + host + " [" + target + "], " + std::to_string(packet.size()) + " байт");

    const auto deadline = sentAt + std::chrono::milliseconds(timeoutMs);
    std::uint8_t buffer[1500];
    char control[256];
    while (true) {
        // Recomputed on each pass, so foreign replies and interrupted polls only use up the
        // remaining time. For example, a 1000 ms timeout with 300 ms spent leaves 700 ms for poll.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd wait{socket.fd(), POLLIN, 0};
        // A poll timeout or error goes back to the deadline check, which ends the loop once the
        // time is spent.
        if (::poll(&wait, 1, static_cast<int>(left)) <= 0)
            continue;
        sockaddr_in from{};
        iovec part{buffer, sizeof buffer};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t size = ::recvmsg(socket.fd(), &message, 0);
        if (size <= 0)
            continue;
        // On a raw socket the datagram begins with the IP header, hence withIpHeader = raw.
        const auto echo = IcmpEchoReply::parse(buffer, static_cast<std::size_t>(size), raw,
                                               raw ? std::optional<std::uint16_t>(identifier) : std::nullopt, sequence,
                                               Payload);
        if (!echo)
            continue;
        reply.replied = true;
        reply.from = addressText(from);
        reply.ttl = raw ? echo->ttl : ttlFrom(message);
        reply.roundTripMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sentAt).count());
        status.addLine("   Ответ от " + reply.from + ": время=" + std::to_string(reply.roundTripMs) +
                       " мс, TTL=" + std::to_string(reply.ttl));
        return reply;
    }
    // When no datagram matched, replied stays false and the sender is reported as 0.0.0.0.
    reply.from = "0.0.0.0";
    status.addLine("   Ответ не получен за " + std::to_string(timeoutMs) + " мс");
    return reply;
}

}  // namespace zt
