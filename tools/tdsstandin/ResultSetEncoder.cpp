/*
 * Encodes a scripted result set as a COLMETADATA token followed by one ROW or NBCROW token per
 * row, appended to a TokenWriter's bytes. Column encodings are decided first from the whole
 * result. An nvarchar column becomes nvarchar(max) if any one of its values is too long, and the
 * metadata and every row must agree. Cell text is parsed by column type. A value that does not
 * parse, or a row with the wrong number of values, throws std::invalid_argument.
 */
#include "ResultSetEncoder.h"

#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "Utf16.h"
#include "sqlscript/SqlDateTime.h"

namespace zt::tdsstandin {

namespace {

using sqlscript::Cell;
using sqlscript::Column;
using sqlscript::ColumnType;

namespace wiretype {
constexpr std::uint8_t kIntN = 0x26;
constexpr std::uint8_t kBitN = 0x68;
constexpr std::uint8_t kFloatN = 0x6D;
constexpr std::uint8_t kDateTimeN = 0x6F;
constexpr std::uint8_t kNVarChar = 0xE7;
}  // namespace wiretype

constexpr std::uint16_t kNullable = 0x0001;
// Longest nvarchar(n) in UTF-16 units; longer texts go as nvarchar(max) in chunks.
constexpr std::size_t kLongestNVarChar = 4000;
constexpr std::uint16_t kMaxLengthMarker = 0xFFFF;
constexpr std::array<std::uint8_t, 5> kCollation{0x09, 0x04, 0xD0, 0x00, 0x34};

struct ColumnEncoding {
    ColumnType type;
    bool longText = false;  // nvarchar(max)
};

std::vector<ColumnEncoding> encodingsOf(const sqlscript::ResultSet& result)
{
    std::vector<ColumnEncoding> encodings;
    for (std::size_t i = 0; i < result.columns.size(); ++i) {
        ColumnEncoding encoding{result.columns[i].type};
        if (encoding.type == ColumnType::NVarChar) {
            for (const auto& row : result.rows) {
                // Length is counted in UTF-16 units, not UTF-8 bytes: 4001 units in any row switch
                // the whole column to nvarchar(max). NULLs and rows shorter than the column list
                // are skipped here.
                if (i < row.size() && row[i] && utf8ToUtf16(*row[i]).size() > kLongestNVarChar)
                    encoding.longText = true;
            }
        }
        encodings.push_back(encoding);
    }
    return encodings;
}

void writeTypeInfo(ByteWriter& out, const ColumnEncoding& encoding)
{
    switch (encoding.type) {
    case ColumnType::NVarChar:
        out.u8(wiretype::kNVarChar);
        // The declared maximum is in bytes, so the plain form declares 8000, twice the longest
        // unit count.
        out.u16le(encoding.longText ? kMaxLengthMarker : static_cast<std::uint16_t>(2 * kLongestNVarChar));
        out.bytes(kCollation);
        return;
    case ColumnType::Int:
        out.u8(wiretype::kIntN);
        out.u8(4);
        return;
    case ColumnType::BigInt:
        out.u8(wiretype::kIntN);
        out.u8(8);
        return;
    case ColumnType::Float:
        out.u8(wiretype::kFloatN);
        out.u8(8);
        return;
    case ColumnType::DateTime:
        out.u8(wiretype::kDateTimeN);
        out.u8(8);
        return;
    case ColumnType::Bit:
        out.u8(wiretype::kBitN);
        out.u8(1);
        return;
    }
}

void writeColumnMetadata(ByteWriter& out, const std::vector<Column>& columns,
                         const std::vector<ColumnEncoding>& encodings)
{
    out.u8(token::kColMetadata);
    out.u16le(static_cast<std::uint16_t>(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        out.u32le(0);  // user type
        // Every column is declared nullable, so any cell may be NULL whatever its type.
        out.u16le(kNullable);
        writeTypeInfo(out, encodings[i]);
        // Column names go through bVarChar and are cut to 255 UTF-16 units.
        out.bVarChar(utf8ToUtf16(columns[i].name));
    }
}

[[noreturn]] void badCell(const std::string& text, const char* type)
{
    throw std::invalid_argument("the value \"" + text + "\" is not a valid " + type);
}

template <typename Number>
Number numberFrom(const std::string& text, const char* type)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // As with the port, the whole text must be consumed: "12 " fails, and so does an int value
    // beyond 32 bits.
    if (error != std::errc() || end != text.data() + text.size())
        badCell(text, type);
    return value;
}

void writeText(ByteWriter& out, const ColumnEncoding& encoding, const std::string& text)
{
    const std::u16string units = utf8ToUtf16(text);
    const std::size_t byteCount = 2 * units.size();
    if (!encoding.longText) {
        // Fits in 16 bits because a non-long column never holds more than 4000 units, which is at
        // most 8000 bytes.
        out.u16le(static_cast<std::uint16_t>(byteCount));
        out.utf16(units);
        return;
    }
    // The max form writes the total length, then one chunk with its own 32-bit length, then a zero
    // chunk length. Empty text gives a total of 0 and only the terminator.
    out.u64le(byteCount);
    if (byteCount > 0) {
        out.u32le(static_cast<std::uint32_t>(byteCount));
        out.utf16(units);
    }
    out.u32le(0);  // end of chunks
}

void writeValue(ByteWriter& out, const ColumnEncoding& encoding, const std::string& text)
{
    switch (encoding.type) {
    case ColumnType::NVarChar:
        writeText(out, encoding, text);
        return;
    case ColumnType::Int:
        out.u8(4);
        out.u32le(static_cast<std::uint32_t>(numberFrom<std::int32_t>(text, "int")));
        return;
    case ColumnType::BigInt:
        out.u8(8);
        out.u64le(static_cast<std::uint64_t>(numberFrom<std::int64_t>(text, "bigint")));
        return;
    case ColumnType::Float: {
        const double value = numberFrom<double>(text, "float");
        std::uint64_t bits = 0;
        static_assert(sizeof bits == sizeof value);
        // The double's bit pattern is copied unchanged and sent little-endian.
        std::memcpy(&bits, &value, sizeof bits);
        out.u8(8);
        out.u64le(bits);
        return;
    }
    case ColumnType::DateTime: {
        const auto value = sqlscript::SqlDateTime::parse(text);
        if (!value)
            badCell(text, "datetime");
        const auto ticks = value->toTicks();
        out.u8(8);
        out.u32le(static_cast<std::uint32_t>(ticks.days));
        out.u32le(ticks.ticks);
        return;
    }
    case ColumnType::Bit:
        if (text != "0" && text != "1")
            badCell(text, "bit");
        out.u8(1);
        out.u8(text == "1" ? 1 : 0);
        return;
    }
}

bool hasNull(const sqlscript::Row& row)
{
    for (const Cell& cell : row) {
        if (!cell)
            return true;
    }
    return false;
}

// Rows without NULLs go as ROW; rows with NULLs as NBCROW, whose bitmap replaces the NULL values.
void writeRow(ByteWriter& out, const sqlscript::Row& row, const std::vector<ColumnEncoding>& encodings)
{
    // Checked before any byte of this row is written, so a mismatched row throws without leaving a
    // partial token.
    if (row.size() != encodings.size())
        throw std::invalid_argument("a row has " + std::to_string(row.size()) + " values for " +
                                    std::to_string(encodings.size()) + " columns");
    const bool compressNulls = hasNull(row);
    if (compressNulls) {
        out.u8(token::kNbcRow);
        // One bit per column, rounded up to whole bytes: 10 columns need 2 bytes, and a NULL in
        // column 9 sets bit 1 of the second byte.
        std::vector<std::uint8_t> bitmap((row.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (!row[i])
                bitmap[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        }
        out.bytes(bitmap);
    } else {
        out.u8(token::kRow);
    }
    // NULL cells write nothing here; their bit in the bitmap stands in for them.
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i])
            writeValue(out, encodings[i], *row[i]);
    }
}

}  // namespace

void writeResultSet(TokenWriter& out, const sqlscript::ResultSet& result)
{
    const auto encodings = encodingsOf(result);
    writeColumnMetadata(out.bytes(), result.columns, encodings);
    for (const auto& row : result.rows)
        writeRow(out.bytes(), row, encodings);
}

}  // namespace zt::tdsstandin
