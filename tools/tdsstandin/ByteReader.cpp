/*
 * Reads little- and big-endian integers and byte runs from a message, advancing a position past
 * each read.
 */
#include "ByteReader.h"

#include <string>

#include "ProtocolError.h"

namespace zt::tdsstandin {

std::span<const std::uint8_t> ByteReader::bytes(std::size_t count)
{
    // Checked before the position moves, so a failed read leaves the reader where it was and the
    // message reports offset and bytes left.
    if (count > remaining())
        throw ProtocolError("message too short: needed " + std::to_string(count) + " bytes at offset " +
                            std::to_string(position_) + ", " + std::to_string(remaining()) + " left");
    auto part = data_.subspan(position_, count);
    position_ += count;
    return part;
}

std::uint8_t ByteReader::u8()
{
    return bytes(1)[0];
}

std::uint16_t ByteReader::u16le()
{
    auto b = bytes(2);
    // Little-endian: bytes 0x34, 0x12 give 0x1234; u16be reads the same value from 0x12, 0x34.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint16_t ByteReader::u16be()
{
    auto b = bytes(2);
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t ByteReader::u32le()
{
    auto b = bytes(4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

}  // namespace zt::tdsstandin
