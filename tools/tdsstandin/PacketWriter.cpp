/*
 * Splits a reply payload into packets no larger than the negotiated size and writes each one fully
 * to the socket. Every packet gets an 8-byte header of type, status, big-endian length, session id
 * and packet number.
 */
#include "PacketWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>

#include "ByteWriter.h"
#include "ProtocolError.h"

namespace zt::tdsstandin {

void PacketWriter::setPacketSize(std::size_t size)
{
    packetSize_ = std::clamp(size, packet::kMinimumSize, packet::kMaximumSize);
}

void PacketWriter::send(std::uint8_t type, std::span<const std::uint8_t> payload) const
{
    // With the default 4096 bytes, each packet carries at most 4088 payload bytes; a 10000-byte
    // payload goes out as 4088, 4088 and 1824.
    const std::size_t room = packetSize_ - packet::kHeaderSize;
    std::size_t offset = 0;
    std::uint8_t packetId = 1;
    // A do-while, so an empty payload still goes out as one header-only packet marked end of
    // message.
    do {
        const std::size_t part = std::min(room, payload.size() - offset);
        const bool last = offset + part == payload.size();
        ByteWriter frame;
        frame.u8(type);
        frame.u8(last ? packet::kEndOfMessage : 0);
        frame.u16be(static_cast<std::uint16_t>(part + packet::kHeaderSize));
        frame.u16be(spid_);
        frame.u8(packetId++);
        frame.u8(0);
        frame.bytes(payload.subspan(offset, part));
        sendAll(frame.data().data(), frame.size());
        offset += part;
    } while (offset < payload.size());
}

void PacketWriter::sendAll(const std::uint8_t* data, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t sent = ::send(socket_, data + done, size - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        throw ConnectionLost(std::string("send failed: ") + std::strerror(errno));
    }
}

}  // namespace zt::tdsstandin
