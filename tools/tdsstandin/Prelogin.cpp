/*
 * Answers the client's pre-login. The request's option table is walked only to confirm that each
 * option's data lies inside the message. The reply is a fixed table offering no encryption and no
 * MARS: five 5-byte option entries and a terminator, then their data in the same order.
 */
#include "Prelogin.h"

#include <array>
#include <string>

#include "ByteReader.h"
#include "ByteWriter.h"
#include "ProtocolError.h"

namespace zt::tdsstandin {

namespace {

namespace option {
constexpr std::uint8_t kVersion = 0;
constexpr std::uint8_t kEncryption = 1;
constexpr std::uint8_t kInstance = 2;
constexpr std::uint8_t kThreadId = 3;
constexpr std::uint8_t kMars = 4;
constexpr std::uint8_t kTerminator = 0xFF;
}  // namespace option

constexpr std::uint8_t kEncryptionNotSupported = 0x02;
constexpr std::size_t kEntrySize = 5;

void checkRequest(std::span<const std::uint8_t> request)
{
    ByteReader reader(request);
    for (;;) {
        const std::uint8_t token = reader.u8();
        if (token == option::kTerminator)
            return;
        const std::uint16_t offset = reader.u16be();
        const std::uint16_t length = reader.u16be();
        // Widened to size_t so offset + length cannot wrap in 16 bits.
        if (static_cast<std::size_t>(offset) + length > request.size())
            throw ProtocolError("pre-login option " + std::to_string(token) + " lies outside the message");
    }
}

}  // namespace

std::vector<std::uint8_t> preloginReply(std::span<const std::uint8_t> request)
{
    checkRequest(request);

    struct Option {
        std::uint8_t token;
        std::vector<std::uint8_t> data;
    };
    const std::array<Option, 5> options{{
        {option::kVersion, {16, 0, 0x03, 0xE8, 0, 0}},  // 16.0.1000, sub-build 0
        {option::kEncryption, {kEncryptionNotSupported}},
        {option::kInstance, {0}},
        {option::kThreadId, {}},
        {option::kMars, {0}},
    }};

    ByteWriter reply;
    // Data starts after five 5-byte entries and the one-byte terminator, at offset 26. Each
    // entry's offset then moves on by the size of the data before it.
    std::size_t dataOffset = options.size() * kEntrySize + 1;
    for (const auto& entry : options) {
        reply.u8(entry.token);
        reply.u16be(static_cast<std::uint16_t>(dataOffset));
        reply.u16be(static_cast<std::uint16_t>(entry.data.size()));
        dataOffset += entry.data.size();
    }
    reply.u8(option::kTerminator);
    for (const auto& entry : options)
        reply.bytes(entry.data);
    return reply.take();
}

}  // namespace zt::tdsstandin
