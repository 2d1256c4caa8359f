/*
 * Builds a Jet 4 database file in memory from a JetDatabase and writes it to disk. PageFile hands
 * out page numbers in the order they are reserved: the masked header page 0, an empty page 1, and
 * the catalog's definition page 2. Each user table then gets a definition page, a usage-map page,
 * any long-value pages its memos need, and its data pages. The catalog is placed last, with one
 * row for itself and one per table pointing at that table's definition page. writeJetFile writes
 * the joined pages to a temporary sibling file and renames it over the target.
 */
#include "JetFile.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace zt::jetgen {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t PageSize = 4096;
constexpr std::size_t DataHeader = 14;               // type, 1, free space, owner, 4 unknown, row count
// Room for one row on an otherwise empty data page: 4096 - 14 - 2 = 4080. The 2 is the row's own
// offset slot.
constexpr std::size_t MaxRow = PageSize - DataHeader - 2;
constexpr std::size_t MemoHeader = 12;
constexpr std::size_t InlineMemoLimit = 1024;        // longer memos go to long-value pages
// 4080 - 4 = 4076 bytes of text per long-value page.
constexpr std::size_t LvalChunk = MaxRow - 4;        // each chained piece starts with the next pointer
constexpr std::uint32_t CatalogPage = 2;             // MSysObjects' definition is always here

// Little-endian: the low byte comes first. Only the low 16 bits of value are kept.
void put16(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Stores the low 16 bits at `at` and the high 16 bits at `at + 2`, giving a 4-byte little-endian
// value.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

void append16(Bytes& bytes, std::uint32_t value)
{
    bytes.resize(bytes.size() + 2);
    put16(bytes, bytes.size() - 2, value);
}

void append32(Bytes& bytes, std::uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    put32(bytes, bytes.size() - 4, value);
}

// Stores the IEEE-754 bit pattern of the double as 8 little-endian bytes, low word first.
void appendDouble(Bytes& bytes, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    append32(bytes, static_cast<std::uint32_t>(bits));
    append32(bytes, static_cast<std::uint32_t>(bits >> 32));
}

// Code points of a UTF-8 text; a malformed sequence is refused.
std::u32string codePoints(const std::string& utf8)
{
    std::u32string points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the number of continuation bytes: below 0x80 none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three. Any other lead byte is refused, and so is a sequence cut
        // off by the end of the text.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size())
            throw std::invalid_argument("not UTF-8: " + utf8);
        // Keeps only the payload bits of the lead byte. For example, "Ж" is D0 96: D0 & 0x1F =
        // 0x10, then (0x10 << 6) | (0x96 & 0x3F) = 0x416.
        char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                throw std::invalid_argument("not UTF-8: " + utf8);
            point = (point << 6) | (next & 0x3F);
        }
        // Only four-byte sequences can exceed U+FFFF. They are refused because each stored
        // character is a single 16-bit unit.
        if (point > 0xFFFF)
            throw std::invalid_argument("Jet 4 text holds no characters beyond U+FFFF: " + utf8);
        points.push_back(point);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return points;
}

// Always two bytes per character, with no compressed form. Column names in the definition page are
// written this way, unlike field text, which goes through jetText.
Bytes ucs2(const std::string& utf8)
{
    Bytes bytes;
    for (char32_t point : codePoints(utf8))
        append16(bytes, point);
    return bytes;
}

// The header page's masked area: RC4 with Jet's fixed key, from 0x18 for 128 bytes.
void maskHeader(Bytes& page)
{
    const std::uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    std::uint8_t state[256];
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<std::uint8_t>(i);
    // Key schedule: scrambles the 256-byte state using the 4-byte key.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + key[i % 4]) & 0xFF;
        std::swap(state[i], state[j]);
    }
    // Each output byte is XORed into the page. The key and the starting state are always the same,
    // so masking an already masked page restores it.
    for (std::size_t n = 0, x = 0, y = 0; n < 128; ++n) {
        x = (x + 1) & 0xFF;
        y = (y + state[x]) & 0xFF;
        std::swap(state[x], state[y]);
        page[0x18 + n] ^= state[(state[x] + state[y]) & 0xFF];
    }
}

Bytes headerPage()
{
    Bytes page(PageSize, 0);
    page[1] = 0x01;
    std::memcpy(&page[4], "Standard Jet DB", 15);
    put32(page, 0x14, 1);            // Jet 4
    put16(page, 0x3C, 1251);         // code page
    put32(page, 0x3E, 0);            // database key 0: pages are not encrypted
    put16(page, 0x6E, 0x0419);       // sort order: Russian
    Bytes created;
    // The creation time is stored as a Jet day count. It lies inside the masked area, so it is
    // written before masking.
    appendDouble(created, JetDateTime{2014, 12, 22, 10, 0, 0}.days());
    std::memcpy(&page[0x72], created.data(), created.size());
    // Must be the last step: every field written into bytes 0x18 to 0x97 after this call would be
    // left unmasked.
    maskHeader(page);
    return page;
}

// Every type except Text and Memo lives in the row's fixed part. Boolean counts as fixed although
// it takes no bytes there.
bool isFixed(JetType type)
{
    return type != JetType::Text && type != JetType::Memo;
}

std::size_t fixedSize(JetType type)
{
    switch (type) {
    case JetType::Boolean: return 0;  // the value is the row's null-mask bit
    case JetType::Integer: return 2;
    case JetType::Long: return 4;
    case JetType::Double:
    case JetType::DateTime: return 8;
    default: return 0;
    }
}

// A data page (or a long-value page, owner "LVAL") holding rows from its end upwards.
class DataPage {
public:
    // The page type bytes come first; bytes 4 to 7 name the owning table's definition page, or
    // LVAL for long-value pages.
    explicit DataPage(std::uint32_t owner) : page_(PageSize, 0)
    {
        page_[0] = 0x01;
        page_[1] = 0x01;
        put32(page_, 4, owner);
    }

    // The first test keeps the unsigned subtraction from wrapping. The second leaves room for the
    // header plus one more 2-byte offset slot. A 4080-byte row fits an empty page exactly: 4096 -
    // 4080 = 16 = 14 + 2.
    bool fits(std::size_t rowSize) const { return top_ >= rowSize && top_ - rowSize >= DataHeader + 2 * (rows_ + 1); }
    std::size_t count() const { return rows_; }

    // The caller must check fits first. Each row is placed directly below the previous one, and
    // its start offset fills the next slot after the header.
    void add(const Bytes& row)
    {
        top_ -= row.size();
        std::memcpy(&page_[top_], row.data(), row.size());
        put16(page_, DataHeader + 2 * rows_, static_cast<std::uint32_t>(top_));
        ++rows_;
    }

    // Stores the row count at byte 12 and the free gap between the offset table and the lowest row
    // at byte 2. For example, one 100-byte row leaves 3996 - 14 - 2 = 3980 bytes free.
    Bytes finish()
    {
        put16(page_, 12, static_cast<std::uint32_t>(rows_));
        put16(page_, 2, static_cast<std::uint32_t>(top_ - DataHeader - 2 * rows_));
        return page_;
    }

private:
    Bytes page_;
    std::size_t top_ = PageSize;
    std::size_t rows_ = 0;
};

std::uint32_t lvalOwner()
{
    // Packs the four characters little-endian, so the owner bytes on the page read L, V, A, L in
    // order.
    return 'L' | ('V' << 8) | ('A' << 16) | (static_cast<std::uint32_t>('L') << 24);
}

// The pages of the file as they are made; numbers are handed out in order.
class PageFile {
public:
    // Appends an empty placeholder and returns its number. Pages can therefore be numbered, and
    // pointed to, before their contents exist.
    std::uint32_t reserve()
    {
        pages_.emplace_back();
        return static_cast<std::uint32_t>(pages_.size() - 1);
    }
    void set(std::uint32_t number, Bytes page) { pages_[number] = std::move(page); }
    std::uint32_t next() const { return static_cast<std::uint32_t>(pages_.size()); }

    // Pages are concatenated in number order. Every reserved page must have been set to a full
    // page by now, since an empty one would shift all later pages.
    Bytes join() const
    {
        Bytes file;
        file.reserve(pages_.size() * PageSize);
        for (const auto& page : pages_)
            file.insert(file.end(), page.begin(), page.end());
        return file;
    }

private:
    std::vector<Bytes> pages_;
};

// Memo text: in the row when short, else a chain of long-value pages, one piece on each.
Bytes memoField(const std::string& utf8, PageFile& file)
{
    const Bytes text = jetText(utf8);
    Bytes field;
    // Inline form: the length with the high bit set, two zero words, then the text itself.
    if (text.size() <= InlineMemoLimit) {
        append32(field, static_cast<std::uint32_t>(text.size()) | 0x80000000u);
        append32(field, 0);
        append32(field, 0);
        field.insert(field.end(), text.begin(), text.end());
        return field;
    }
    if (text.size() >= 0x01000000)
        throw std::invalid_argument("memo too long");
    // Rounds up. For example, 5000 bytes need (5000 + 4075) / 4076 = 2 pages, holding 4076 and 924
    // bytes.
    const std::size_t pieces = (text.size() + LvalChunk - 1) / LvalChunk;
    const std::uint32_t first = file.next();
    // All pages of the chain are reserved first so they are consecutive, and each piece can name
    // the next page before that page is built.
    for (std::size_t i = 0; i < pieces; ++i)
        file.reserve();
    for (std::size_t i = 0; i < pieces; ++i) {
        Bytes piece;
        // A pointer is page << 8 with row 0 in the low byte; the last piece holds 0.
        append32(piece, i + 1 < pieces ? (first + static_cast<std::uint32_t>(i) + 1) << 8 : 0);
        const std::size_t from = i * LvalChunk;
        piece.insert(piece.end(), text.begin() + from, text.begin() + std::min(text.size(), from + LvalChunk));
        DataPage page(lvalOwner());
        page.add(piece);
        file.set(first + static_cast<std::uint32_t>(i), page.finish());
    }
    // Long form: the plain length without the inline flag, a pointer to the first piece, and a
    // zero word.
    append32(field, static_cast<std::uint32_t>(text.size()));
    append32(field, first << 8);
    append32(field, 0);
    return field;
}

[[noreturn]] void wrongValue(const JetTable& table, const JetColumn& column)
{
    throw std::invalid_argument("table " + table.name + ", column " + column.name + ": value of the wrong kind");
}

void appendFixed(Bytes& fixed, const JetTable& table, const JetColumn& column, const JetValue& value)
{
    // A null fixed value still takes its full width, filled with zeros. Only the null mask tells
    // it apart from a real zero.
    const bool null = std::holds_alternative<std::monostate>(value);
    switch (column.type) {
    case JetType::Integer:
    case JetType::Long: {
        if (!null && !std::holds_alternative<std::int32_t>(value))
            wrongValue(table, column);
        const auto number = null ? 0u : static_cast<std::uint32_t>(std::get<std::int32_t>(value));
        // Integer keeps only the low 16 bits of the int32 it is given.
        column.type == JetType::Long ? append32(fixed, number) : append16(fixed, number & 0xFFFF);
        break;
    }
    case JetType::Double:
        if (!null && !std::holds_alternative<double>(value))
            wrongValue(table, column);
        appendDouble(fixed, null ? 0.0 : std::get<double>(value));
        break;
    case JetType::DateTime:
        if (!null && !std::holds_alternative<JetDateTime>(value))
            wrongValue(table, column);
        appendDouble(fixed, null ? 0.0 : std::get<JetDateTime>(value).days());
        break;
    // Only the type is checked here. The value itself goes into the null-mask bit set by
    // encodeRow.
    case JetType::Boolean:
        if (!null && !std::holds_alternative<bool>(value))
            wrongValue(table, column);
        break;
    default:
        break;
    }
}

Bytes variableField(const JetTable& table, const JetColumn& column, const JetValue& value, PageFile& file)
{
    // Null variable values never reach this function: encodeRow skips them.
    if (!std::holds_alternative<std::string>(value))
        wrongValue(table, column);
    const std::string& text = std::get<std::string>(value);
    if (column.type == JetType::Memo)
        return memoField(text, file);
    // The limit counts characters, not bytes. "Жук" is 3 characters but 6 UTF-8 bytes.
    if (codePoints(text).size() > static_cast<std::size_t>(column.textLength))
        throw std::invalid_argument("table " + table.name + ", column " + column.name + ": text longer than " +
                                    std::to_string(column.textLength) + " characters");
    return jetText(text);
}

// One row: column count, fixed part, variable part, end offset, variable offsets (last
// first), variable count, null mask (a set bit is a value; for a boolean, true).
Bytes encodeRow(const JetTable& table, const std::vector<JetValue>& values, PageFile& file)
{
    if (values.size() != table.columns.size())
        throw std::invalid_argument("table " + table.name + ": a row of " + std::to_string(values.size()) +
                                    " values for " + std::to_string(table.columns.size()) + " columns");
    Bytes row;
    append16(row, static_cast<std::uint32_t>(table.columns.size()));
    // One bit per column, rounded up to whole bytes; 9 columns need 2 bytes.
    Bytes mask((table.columns.size() + 7) / 8, 0);
    std::vector<std::uint32_t> offsets;
    Bytes variable;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const JetColumn& column = table.columns[i];
        const JetValue& value = values[i];
        const bool null = std::holds_alternative<std::monostate>(value);
        // For a boolean, the bit is its value, so false and null both leave it clear. For every
        // other type, the bit means "not null".
        const bool set = column.type == JetType::Boolean ? !null && std::get<bool>(value) : !null;
        if (column.type == JetType::Boolean && !null && !std::holds_alternative<bool>(value))
            wrongValue(table, column);
        if (set)
            mask[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        if (isFixed(column.type))
            appendFixed(row, table, column, value);
        else {
            // Every variable column gets an offset slot, even a null one. A null field has zero
            // length and shares its offset with the next field.
            offsets.push_back(static_cast<std::uint32_t>(variable.size()));
            if (!null) {
                const Bytes field = variableField(table, column, value, file);
                variable.insert(variable.end(), field.begin(), field.end());
            }
        }
    }
    // Offsets are counted from the row start, so base is the end of the fixed part. For example, a
    // Long plus the Text "ab" gives 2 + 4 bytes, base 6, text FF FE 61 62, end offset 10, slot 6,
    // count 1 and a 1-byte mask: 17 bytes in all.
    if (!offsets.empty()) {
        const auto base = static_cast<std::uint32_t>(row.size());
        row.insert(row.end(), variable.begin(), variable.end());
        append16(row, static_cast<std::uint32_t>(row.size()));
        for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
            append16(row, base + *it);
        append16(row, static_cast<std::uint32_t>(offsets.size()));
    }
    row.insert(row.end(), mask.begin(), mask.end());
    // Keeps every row small enough for an empty data page, so placeTable's fits test always
    // succeeds on a fresh page.
    if (row.size() > MaxRow)
        throw std::invalid_argument("table " + table.name + ": a row of " + std::to_string(row.size()) +
                                    " bytes does not fit a page");
    return row;
}

// Usage map "type 0": the first page it covers, then one bit per page from there.
Bytes usageMap(std::uint32_t firstPage, std::uint32_t pageCount)
{
    // A type byte 0, then the first page number, then the bitmap.
    Bytes map{0x00};
    append32(map, firstPage);
    // The bitmap is at least 59 bytes long. Bit i marks page firstPage + i; 3 pages set the bits
    // 0x07 in the first byte.
    Bytes bits(std::max<std::size_t>(59, (pageCount + 7) / 8), 0);
    for (std::uint32_t i = 0; i < pageCount; ++i)
        bits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    map.insert(map.end(), bits.begin(), bits.end());
    // Both of a table's maps must share one data page, so each may take at most half a row's room:
    // 2040 bytes.
    if (map.size() > MaxRow / 2)
        throw std::invalid_argument("table too large for a one-page usage map");
    return map;
}

Bytes columnEntry(const JetColumn& column, int number, int variableNumber, int fixedOffset)
{
    // A 25-byte column descriptor. The column number is written at both 5 and 9.
    Bytes entry(25, 0);
    entry[0] = static_cast<std::uint8_t>(column.type);
    put16(entry, 5, static_cast<std::uint32_t>(number));
    put16(entry, 7, static_cast<std::uint32_t>(variableNumber));
    put16(entry, 9, static_cast<std::uint32_t>(number));
    const bool text = column.type == JetType::Text || column.type == JetType::Memo;
    if (text)
        put16(entry, 11, 0x0409);  // general sort order
    // Flag 0x01 marks a fixed column, 0x04 marks an auto-number column; 0x02 is always set.
    entry[15] = static_cast<std::uint8_t>((isFixed(column.type) ? 0x01 : 0) | 0x02 | (column.autoNumber ? 0x04 : 0));
    entry[16] = text ? 0x01 : 0x00;  // may be stored compressed
    put16(entry, 21, static_cast<std::uint32_t>(fixedOffset));
    // Text takes two bytes per allowed character, so 128 characters give 256. Memo gets 0 from
    // fixedSize.
    const std::size_t length = column.type == JetType::Text ? 2 * static_cast<std::size_t>(column.textLength)
                                                            : fixedSize(column.type);
    put16(entry, 23, static_cast<std::uint32_t>(length));
    return entry;
}

// Page numbers and counts for one placed table, collected by placeTable and read by
// definitionPage.
struct TableLayout {
    std::uint32_t definition = 0;
    // Holds two usage maps as rows 0 and 1.
    std::uint32_t mapPage = 0;
    // Data pages are consecutive from here; dataPages of them follow.
    std::uint32_t firstData = 0;
    std::uint32_t dataPages = 0;
    std::uint32_t rowCount = 0;
    std::uint32_t nextAutoNumber = 0;
    bool system = false;
};

Bytes definitionPage(const JetTable& table, const TableLayout& layout)
{
    Bytes page(PageSize, 0);
    page[0] = 0x02;
    page[1] = 0x01;
    put32(page, 16, layout.rowCount);
    put32(page, 20, layout.nextAutoNumber);
    page[24] = 0x01;
    page[40] = layout.system ? 0x53 : 0x4E;
    int variables = 0;
    for (const auto& column : table.columns)
        variables += isFixed(column.type) ? 0 : 1;
    put16(page, 41, static_cast<std::uint32_t>(table.columns.size()));
    put16(page, 43, static_cast<std::uint32_t>(variables));
    put16(page, 45, static_cast<std::uint32_t>(table.columns.size()));
    // Pointers use the same page << 8 | row form as memo chains. The row order matches the two add
    // calls in placeTable.
    put32(page, 55, layout.mapPage << 8);          // row 0: pages in use
    put32(page, 59, (layout.mapPage << 8) | 1);    // row 1: pages with free space
    // Column descriptors start here. Names follow all descriptors, and the whole definition must
    // fit this one page, which write enforces.
    std::size_t at = 63;
    int variableNumber = 0;
    int fixedOffset = 0;
    auto write = [&](const Bytes& bytes) {
        if (at + bytes.size() > PageSize)
            throw std::invalid_argument("table " + table.name + ": definition longer than a page");
        std::memcpy(&page[at], bytes.data(), bytes.size());
        at += bytes.size();
    };
    // Fixed columns get running byte offsets and variable ones get running numbers. In the
    // catalog, Id is at 0, ParentId at 4, Type at 8, DateCreate at 10, DateUpdate at 18 and Flags
    // at 26, while Name and LvProp are variable 0 and 1.
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const JetColumn& column = table.columns[i];
        const bool fixed = isFixed(column.type);
        write(columnEntry(column, static_cast<int>(i), fixed ? 0 : variableNumber, fixed ? fixedOffset : 0));
        if (fixed)
            fixedOffset += static_cast<int>(fixedSize(column.type));
        else
            ++variableNumber;
    }
    for (const auto& column : table.columns) {
        // Each name is a 2-byte byte length followed by its uncompressed UTF-16 units.
        const Bytes name = ucs2(column.name);
        Bytes entry;
        append16(entry, static_cast<std::uint32_t>(name.size()));
        entry.insert(entry.end(), name.begin(), name.end());
        write(entry);
    }
    write(Bytes{0xFF, 0xFF});  // no per-column usage maps follow
    // The definition's length, counted from byte 8.
    put32(page, 8, static_cast<std::uint32_t>(at - 8));
    put16(page, 2, static_cast<std::uint32_t>(PageSize - at));
    return page;
}

// One more than the largest int32 in any auto-number column. It is 1 for an empty table, and
// negative values never lower it below 1.
std::uint32_t nextAutoNumber(const JetTable& table)
{
    std::int32_t last = 0;
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (table.columns[c].autoNumber)
            for (const auto& row : table.rows)
                if (std::holds_alternative<std::int32_t>(row[c]))
                    last = std::max(last, std::get<std::int32_t>(row[c]));
    return static_cast<std::uint32_t>(last) + 1;
}

// Writes a table's definition, maps, long values and data pages into the file.
TableLayout placeTable(const JetTable& table, PageFile& file, std::uint32_t definition, bool system)
{
    TableLayout layout;
    layout.definition = definition;
    layout.system = system;
    // The map page is reserved before rows are encoded, so memo pages reserved during encoding
    // fall between the map page and the data pages.
    layout.mapPage = file.reserve();
    std::vector<Bytes> rows;
    rows.reserve(table.rows.size());
    for (const auto& values : table.rows)
        rows.push_back(encodeRow(table, values, file));
    // No page is reserved between here and the end of the loop except data pages, so they stay
    // consecutive.
    layout.firstData = file.next();
    DataPage page(definition);
    for (const auto& row : rows) {
        // When the current page is full, it is closed and a new one is started. A table with no
        // rows gets no data page and a dataPages count of 0.
        if (!page.fits(row.size())) {
            file.set(file.reserve(), page.finish());
            page = DataPage(definition);
        }
        page.add(row);
    }
    if (page.count() > 0)
        file.set(file.reserve(), page.finish());
    layout.dataPages = file.next() - layout.firstData;
    layout.rowCount = static_cast<std::uint32_t>(rows.size());
    layout.nextAutoNumber = nextAutoNumber(table);
    DataPage maps(0);
    // Row 0 marks every data page as in use. Row 1, the free-space map, marks none.
    maps.add(usageMap(layout.firstData, layout.dataPages));
    maps.add(usageMap(layout.firstData, 0));
    file.set(layout.mapPage, maps.finish());
    // The definition page was reserved by the caller, so its number was known before placement
    // began.
    file.set(definition, definitionPage(table, layout));
    return layout;
}

JetTable catalogTable()
{
    JetTable catalog{"MSysObjects", {}, {}};
    catalog.columns = {{"Id", JetType::Long, 0, false},         {"ParentId", JetType::Long, 0, false},
                       {"Name", JetType::Text, 128, false},     {"Type", JetType::Integer, 0, false},
                       {"DateCreate", JetType::DateTime, 0, false}, {"DateUpdate", JetType::DateTime, 0, false},
                       {"Flags", JetType::Long, 0, false},      {"LvProp", JetType::Memo, 0, false}};
    return catalog;
}

std::vector<JetValue> catalogRow(std::uint32_t page, const std::string& name, std::int32_t flags)
{
    const JetDateTime created{2014, 12, 22, 10, 0, 0};
    // Each row points at its table's definition page and uses the same fixed creation time; LvProp
    // stays null.
    return {static_cast<std::int32_t>(page), std::int32_t{0x0F000001}, name, std::int32_t{1}, created, created,
            flags, std::monostate{}};
}

}  // namespace

// Worked cases: two days after the base at noon gives 2.5, and one day before it at 06:00 gives
// -1.25.
double JetDateTime::days() const
{
    // Days from the civil date (proleptic Gregorian), counted from 30.12.1899.
    auto civil = [](int y, int m, int d) {
        // Counts January and February as the end of the previous year, so a leap day is the last
        // day of its year.
        y -= m <= 2;
        // Division that floors toward negative infinity, so years before 0 fall into the right
        // 400-year era.
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        // Day of the year counted from 1 March.
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    // Both dates go through the same function, so only their difference matters.
    const double date = civil(year, month, day) - civil(1899, 12, 30);
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before 1899 Jet keeps the day negative and the time positive, as its sign-magnitude says.
    return date < 0 ? date - time : date + time;
}

std::vector<std::uint8_t> jetText(const std::string& utf8)
{
    const std::u32string points = codePoints(utf8);
    // The compressed form needs every character in 1..255. Empty text is not compressed and yields
    // zero bytes.
    bool compressible = !points.empty();
    for (char32_t point : points)
        compressible = compressible && point != 0 && point <= 0xFF;
    Bytes bytes;
    if (compressible) {
        // The marker FF FE, then one byte per character: "ab" becomes FF FE 61 62.
        bytes = {0xFF, 0xFE};
        for (char32_t point : points)
            bytes.push_back(static_cast<std::uint8_t>(point));
        return bytes;
    }
    // Otherwise two little-endian bytes per character; "Жук" takes 6 bytes.
    for (char32_t point : points)
        append16(bytes, point);
    return bytes;
}

std::vector<std::uint8_t> buildJetFile(const JetDatabase& database)
{
    PageFile file;
    file.set(file.reserve(), headerPage());
    // Filled with an empty data page with owner 0, so that the catalog lands on page 2.
    const std::uint32_t spare = file.reserve();  // page 1: the database's own usage map in Jet
    DataPage empty(0);
    file.set(spare, empty.finish());
    const std::uint32_t catalogDefinition = file.reserve();
    // CatalogPage is fixed, so the page numbering up to here must leave the catalog's definition
    // exactly on page 2.
    if (catalogDefinition != CatalogPage)
        throw std::logic_error("catalog page");
    JetTable catalog = catalogTable();
    catalog.rows.push_back(catalogRow(CatalogPage, "MSysObjects", static_cast<std::int32_t>(0x80000002u)));
    for (const auto& table : database.tables) {
        // Reserved before placement so the number can serve as the owner of the table's data pages
        // and go into the catalog row.
        const std::uint32_t definition = file.reserve();
        placeTable(table, file, definition, false);
        catalog.rows.push_back(catalogRow(definition, table.name, 0));
    }
    // Placed last so its rows list every table. Its map and data pages come after every other
    // table's pages.
    placeTable(catalog, file, CatalogPage, true);
    return file.join();
}

void writeJetFile(const std::filesystem::path& file, const JetDatabase& database)
{
    const Bytes bytes = buildJetFile(database);
    // The temporary file sits next to the target, and the process id keeps two concurrent writers
    // from sharing a name.
    const std::filesystem::path partial = file.string() + ".part-" + std::to_string(::getpid());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Checked after close, so a failed write or flush is caught. The partial file is then
        // removed.
        if (!out) {
            std::filesystem::remove(partial);
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    std::error_code error;
    // Replaces any existing target, so a reader sees either the old whole file or the new one.
    std::filesystem::rename(partial, file, error);
    if (error) {
        std::filesystem::remove(partial);
        throw std::runtime_error("cannot rename " + partial.string() + " to " + file.string() + ": " + error.message());
    }
}

}  // namespace zt::jetgen
