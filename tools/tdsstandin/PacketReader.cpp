/*
 * Reassembles client messages from packets with 8-byte headers. Each header gives a type, a status
 * and a big-endian length that includes the header. Bodies are appended until a packet carries the
 * end-of-message bit. A message the client marks to ignore is dropped, and reading starts over. A
 * clean close is reported as no message only when it comes before the first header byte; anywhere
 * else it is ConnectionLost.
 */
#include "PacketReader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>

#include "ProtocolError.h"

namespace zt::tdsstandin {

namespace {

constexpr std::size_t kMaximumMessageSize = 64 * 1024 * 1024;

}  // namespace

bool PacketReader::readExactly(std::uint8_t* buffer, std::size_t size, bool insideMessage) const
{
    std::size_t done = 0;
    // recv may return fewer bytes than asked, so the loop repeats until the buffer is full, and
    // EINTR is retried.
    while (done < size) {
        const ssize_t got = ::recv(socket_, buffer + done, size - done, 0);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 && done == 0 && !insideMessage)
            return false;
        throw ConnectionLost(got == 0 ? "the client closed the connection inside a message"
                                      : std::string("receive failed: ") + std::strerror(errno));
    }
    return true;
}

std::optional<Message> PacketReader::read()
{
    Message message;
    bool first = true;
    for (;;) {
        std::array<std::uint8_t, packet::kHeaderSize> header{};
        if (!readExactly(header.data(), header.size(), !first))
            return std::nullopt;
        const std::uint8_t type = header[0];
        const std::uint8_t status = header[1];
        // The length counts the header: a packet of length 8 has an empty body, and one of 4104
        // carries 4096 bytes.
        const std::size_t length = (static_cast<std::size_t>(header[2]) << 8) | header[3];
        if (length < packet::kHeaderSize)
            throw ProtocolError("packet length " + std::to_string(length) + " is shorter than its header");
        if (!first && type != message.type)
            throw ProtocolError("packet of type " + std::to_string(type) + " inside a message of type " +
                                std::to_string(message.type));
        const std::size_t bodySize = length - packet::kHeaderSize;
        // The running total is checked before resizing, so the payload never grows past 64 MiB
        // across many packets.
        if (message.payload.size() + bodySize > kMaximumMessageSize)
            throw ProtocolError("message larger than " + std::to_string(kMaximumMessageSize) + " bytes");
        message.type = type;
        const std::size_t offset = message.payload.size();
        message.payload.resize(offset + bodySize);
        if (bodySize > 0)
            readExactly(message.payload.data() + offset, bodySize, true);
        first = false;
        if ((status & packet::kEndOfMessage) == 0)
            continue;
        if ((status & packet::kIgnoreMessage) != 0) {
            // The client abandoned the message while sending it.
            message = Message{};
            first = true;
            continue;
        }
        return message;
    }
}

bool PacketReader::waitForInput(std::chrono::milliseconds timeout) const
{
    pollfd watched{socket_, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&watched, 1, static_cast<int>(timeout.count()));
        // Zero means the time-out passed. A positive count also covers the client closing, which
        // poll reports as readable.
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            throw ConnectionLost(std::string("poll failed: ") + std::strerror(errno));
    }
}

}  // namespace zt::tdsstandin
