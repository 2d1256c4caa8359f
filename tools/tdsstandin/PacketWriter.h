#pragma once
// Sends server messages, split into packets of the negotiated size.

#include <cstdint>
#include <span>

#include "Packet.h"

namespace zt::tdsstandin {

class PacketWriter {
public:
    PacketWriter(int socket, std::uint16_t spid) : socket_(socket), spid_(spid) {}

    // Clamped to the sizes the protocol allows.
    void setPacketSize(std::size_t size);
    std::size_t packetSize() const { return packetSize_; }

    // Throws ConnectionLost when the client is gone.
    void send(std::uint8_t type, std::span<const std::uint8_t> payload) const;

private:
    void sendAll(const std::uint8_t* data, std::size_t size) const;

    int socket_;
    std::uint16_t spid_;
    std::size_t packetSize_ = packet::kDefaultSize;
};

}  // namespace zt::tdsstandin
