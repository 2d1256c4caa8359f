/*
 * Builds ICMP echo requests and checks received datagrams against them. request lays out the
 * 8-byte header (type, code, checksum, identifier, sequence), appends the payload and fills in the
 * checksum last. parse can skip an IPv4 header first, then accepts a reply only if every check
 * passes: checksum, type, code, sequence, payload and, when one is given, identifier.
 */
#include "platform/icmp/IcmpEchoReply.h"

#include <cstring>

namespace zt {
namespace {

constexpr std::size_t HeaderSize = 8;

std::uint16_t read16(const std::uint8_t* at) { return static_cast<std::uint16_t>((at[0] << 8) | at[1]); }

void write16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

// The 16-bit words are read big-endian and summed. An odd last byte counts as the high byte of a
// word. The carries are folded back in and the result is inverted. Summing a packet that already
// holds its checksum therefore gives 0, and parse relies on that.
std::uint16_t IcmpEchoReply::checksum(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        sum += read16(bytes + i);
    if (size % 2)
        sum += static_cast<std::uint32_t>(bytes[size - 1]) << 8;
    // Folding example: a sum of 0x12345 becomes 0x2345 + 0x1 = 0x2346.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum & 0xFFFF);
}

std::vector<std::uint8_t> IcmpEchoReply::request(std::uint16_t identifier, std::uint16_t sequence,
                                                 std::string_view payload)
{
    std::vector<std::uint8_t> packet(HeaderSize + payload.size(), 0);
    packet[0] = EchoRequest;
    write16(&packet[4], identifier);
    write16(&packet[6], sequence);
    std::memcpy(packet.data() + HeaderSize, payload.data(), payload.size());
    // The checksum field is still zero from the vector's initialisation when it is summed, so
    // writing it last makes the whole packet sum to zero.
    write16(&packet[2], checksum(packet.data(), packet.size()));
    return packet;
}

std::optional<IcmpEcho> IcmpEchoReply::parse(const std::uint8_t* bytes, std::size_t size, bool withIpHeader,
                                             std::optional<std::uint16_t> identifier, std::uint16_t sequence,
                                             std::string_view payload)
{
    IcmpEcho echo;
    if (withIpHeader) {
        if (size < 20 || (bytes[0] >> 4) != 4)
            return std::nullopt;
        // The low nibble counts 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes.
        const std::size_t ipHeader = static_cast<std::size_t>(bytes[0] & 0x0F) * 4;
        if (ipHeader < 20 || ipHeader > size)
            return std::nullopt;
        echo.ttl = bytes[8];
        bytes += ipHeader;
        size -= ipHeader;
    }
    // The checksum is taken over every remaining byte, including any beyond the payload compared
    // below.
    if (size < HeaderSize + payload.size() || checksum(bytes, size) != 0)
        return std::nullopt;
    echo.type = bytes[0];
    echo.identifier = read16(bytes + 4);
    echo.sequence = read16(bytes + 6);
    if (echo.type != EchoReplyType || bytes[1] != 0 || echo.sequence != sequence)
        return std::nullopt;
    if (identifier && echo.identifier != *identifier)
        return std::nullopt;
    if (std::memcmp(bytes + HeaderSize, payload.data(), payload.size()) != 0)
        return std::nullopt;
    return echo;
}

}  // namespace zt
