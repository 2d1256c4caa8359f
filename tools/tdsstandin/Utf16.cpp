/*
 * Thin wrappers over common Utf16 conversions that also assemble little-endian UTF-16 units from
 * raw wire bytes.
 */
#include "Utf16.h"

#include "common/Utf16.h"

namespace zt::tdsstandin {

std::u16string utf8ToUtf16(std::string_view text)
{
    return Utf16::fromUtf8(text);
}

std::string utf16leToUtf8(std::span<const std::uint8_t> bytes)
{
    // size / 2 drops an odd last byte; each unit is low byte first.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return Utf16::toUtf8(units);
}

}  // namespace zt::tdsstandin
