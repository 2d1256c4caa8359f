#pragma once
// Reads whole client messages from a connected socket, joining packets until the one
// marked end of message.

#include <chrono>
#include <optional>

#include "Packet.h"

namespace zt::tdsstandin {

class PacketReader {
public:
    explicit PacketReader(int socket) : socket_(socket) {}

    // The next message, or none when the client closed the connection between messages.
    // Throws ProtocolError for a malformed packet or an oversized message and
    // ConnectionLost when the connection ends inside a message.
    std::optional<Message> read();

    // Waits up to `timeout` for the client to send something (or to close); false on time-out.
    bool waitForInput(std::chrono::milliseconds timeout) const;

private:
    // Fills `buffer` completely; false when the connection ended before the first byte.
    bool readExactly(std::uint8_t* buffer, std::size_t size, bool insideMessage) const;

    int socket_;
};

}  // namespace zt::tdsstandin
