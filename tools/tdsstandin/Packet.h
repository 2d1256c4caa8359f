#pragma once
// Packet framing shared by the reader and the writer.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt::tdsstandin {

namespace packet {
constexpr std::uint8_t kSqlBatch = 0x01;
constexpr std::uint8_t kRpc = 0x03;
constexpr std::uint8_t kReply = 0x04;
constexpr std::uint8_t kAttention = 0x06;
constexpr std::uint8_t kTransactionManager = 0x0E;
constexpr std::uint8_t kLogin7 = 0x10;
constexpr std::uint8_t kPrelogin = 0x12;

constexpr std::uint8_t kEndOfMessage = 0x01;
constexpr std::uint8_t kIgnoreMessage = 0x02;

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kDefaultSize = 4096;
constexpr std::size_t kMinimumSize = 512;
constexpr std::size_t kMaximumSize = 32767;
}  // namespace packet

// A whole client message, its packets joined.
struct Message {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

}  // namespace zt::tdsstandin
