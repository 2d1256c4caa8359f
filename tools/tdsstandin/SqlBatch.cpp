/*
 * Extracts the SQL text of a batch message: it skips the ALL_HEADERS block, whose first four bytes
 * give its total length, then converts the remaining UTF-16LE bytes to UTF-8.
 */
#include "SqlBatch.h"

#include "ByteReader.h"
#include "ProtocolError.h"
#include "Utf16.h"

namespace zt::tdsstandin {

std::string sqlBatchText(std::span<const std::uint8_t> payload)
{
    ByteReader reader(payload);
    const std::uint32_t headersLength = reader.u32le();
    // The headers length counts its own four bytes; for example, 22 in a 40-byte payload leaves 18
    // text bytes, or 9 units. Equal to the payload size gives empty text.
    if (headersLength < 4 || headersLength > payload.size())
        throw ProtocolError("SQL batch headers of " + std::to_string(headersLength) + " bytes in a message of " +
                            std::to_string(payload.size()));
    const auto text = payload.subspan(headersLength);
    if (text.size() % 2 != 0)
        throw ProtocolError("SQL batch text has an odd number of bytes");
    return utf16leToUtf8(text);
}

}  // namespace zt::tdsstandin
