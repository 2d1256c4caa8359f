#pragma once
// Builds protocol bytes. Token fields are little-endian, packet headers big-endian.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zt::tdsstandin {

class ByteWriter {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16le(std::uint16_t value);
    void u16be(std::uint16_t value);
    void u32le(std::uint32_t value);
    void u32be(std::uint32_t value);
    void u64le(std::uint64_t value);
    void bytes(std::span<const std::uint8_t> data);
    // UTF-16LE code units, without a length.
    void utf16(std::u16string_view text);
    // Text with a one-byte count of UTF-16 units (cut at 255 units).
    void bVarChar(std::u16string_view text);
    // Text with a two-byte count of UTF-16 units (cut at 65535 units).
    void usVarChar(std::u16string_view text);

    void patchU16le(std::size_t offset, std::uint16_t value);
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& data() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace zt::tdsstandin
