/*
 * Appends integers, raw bytes and UTF-16 text to one growing byte vector. Wider integers are built
 * from narrower writes, so byte order is decided in one place. patchU16le rewrites two bytes
 * already written and throws through at() when the offset is past the end.
 */
#include "ByteWriter.h"

#include <algorithm>

namespace zt::tdsstandin {

void ByteWriter::u16le(std::uint16_t value)
{
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::u16be(std::uint16_t value)
{
    u8(static_cast<std::uint8_t>(value >> 8));
    u8(static_cast<std::uint8_t>(value));
}

void ByteWriter::u32le(std::uint32_t value)
{
    // Low half first, so 0x11223344 goes out as 44 33 22 11.
    u16le(static_cast<std::uint16_t>(value));
    u16le(static_cast<std::uint16_t>(value >> 16));
}

void ByteWriter::u32be(std::uint32_t value)
{
    u16be(static_cast<std::uint16_t>(value >> 16));
    u16be(static_cast<std::uint16_t>(value));
}

void ByteWriter::u64le(std::uint64_t value)
{
    u32le(static_cast<std::uint32_t>(value));
    u32le(static_cast<std::uint32_t>(value >> 32));
}

void ByteWriter::bytes(std::span<const std::uint8_t> data)
{
    bytes_.insert(bytes_.end(), data.begin(), data.end());
}

void ByteWriter::utf16(std::u16string_view text)
{
    for (char16_t unit : text)
        u16le(static_cast<std::uint16_t>(unit));
}

void ByteWriter::bVarChar(std::u16string_view text)
{
    // The count byte holds at most 255, so longer text is cut: 300 units become 255 written units.
    text = text.substr(0, 255);
    u8(static_cast<std::uint8_t>(text.size()));
    utf16(text);
}

void ByteWriter::usVarChar(std::u16string_view text)
{
    text = text.substr(0, 65535);
    u16le(static_cast<std::uint16_t>(text.size()));
    utf16(text);
}

void ByteWriter::patchU16le(std::size_t offset, std::uint16_t value)
{
    bytes_.at(offset) = static_cast<std::uint8_t>(value);
    bytes_.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace zt::tdsstandin
