#pragma once
// Conversions between the UTF-8 of scripts and logs and the UTF-16LE on the wire.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zt::tdsstandin {

// Invalid UTF-8 sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

// Little-endian UTF-16 bytes (an odd last byte is ignored); unpaired surrogates become U+FFFD.
std::string utf16leToUtf8(std::span<const std::uint8_t> bytes);

}  // namespace zt::tdsstandin
