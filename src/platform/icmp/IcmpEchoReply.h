#pragma once
// The echo request the pinger sends and the parser of what comes back. Kept apart from
// the socket so that malformed and foreign replies can be tested byte by byte.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zt {

struct IcmpEcho {
    std::uint8_t type = 0;
    std::uint16_t identifier = 0;
    std::uint16_t sequence = 0;
    int ttl = -1;  // from the IP header when there is one
};

class IcmpEchoReply {
public:
    static constexpr std::uint8_t EchoRequest = 8;
    static constexpr std::uint8_t EchoReplyType = 0;

    // An echo request with a correct checksum.
    static std::vector<std::uint8_t> request(std::uint16_t identifier, std::uint16_t sequence,
                                             std::string_view payload);
    // The echo reply in a datagram as received: with the IP header in front (raw socket) or
    // without (datagram socket). Nothing for anything too short, inconsistent, with a wrong checksum, not an echo
    // reply, or not ours: another sequence, another payload, or (raw socket, where the
    // kernel does not sort replies out) another identifier.
    static std::optional<IcmpEcho> parse(const std::uint8_t* bytes, std::size_t size, bool withIpHeader,
                                         std::optional<std::uint16_t> identifier, std::uint16_t sequence,
                                         std::string_view payload);
    static std::uint16_t checksum(const std::uint8_t* bytes, std::size_t size);
};

}  // namespace zt
