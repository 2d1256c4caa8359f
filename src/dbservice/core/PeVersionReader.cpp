/*
 * Reads the file version of a Windows PE image, from a file or from bytes in memory, without
 * loading the image. A Source supplies checked byte ranges. Image reads the DOS, COFF and optional
 * headers and the section table, maps the resource directory to file bytes, and follows the
 * RT_VERSION type to its first name and first language to fetch the version resource.
 * parseVersionInfo then walks the VS_VERSIONINFO blocks for the fixed version, the Translation
 * pair, the matching string table and its FileVersion text. Read failures are thrown as Unreadable
 * and turned into a result that carries the message.
 */
#include "dbservice/core/PeVersionReader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/Utf16.h"

namespace zt {
namespace {

// A failure to read: becomes Kind::Unreadable with its text.
struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A bounded view of bytes; every read is checked.
class Bytes {
public:
    Bytes() = default;
    explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t size() const { return data_.size(); }
    bool has(std::uint64_t offset, std::uint64_t length) const
    {
        // Never computes offset + length. With 10 bytes, offset 8 and length 4 give 4 > 2, so
        // false, and a huge length cannot wrap around and pass.
        return offset <= data_.size() && length <= data_.size() - offset;
    }
    void need(std::uint64_t offset, std::uint64_t length, const char* what) const
    {
        if (!has(offset, length))
            throw Unreadable(std::string("обрезан или поврежден: ") + what);
    }
    std::uint16_t u16(std::uint64_t offset, const char* what) const
    {
        need(offset, 2, what);
        // Little-endian, as PE headers and resource data store integers.
        return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    std::uint32_t u32(std::uint64_t offset, const char* what) const
    {
        need(offset, 4, what);
        return static_cast<std::uint32_t>(data_[offset]) | (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
               (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
    }
    Bytes slice(std::uint64_t offset, std::uint64_t length, const char* what) const
    {
        need(offset, length, what);
        return Bytes(data_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
    }

private:
    std::span<const std::uint8_t> data_;
};

// Where the image's bytes come from: a file read in parts, or memory.
class Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t size() const = 0;
    // The bytes [offset, offset + length); throws Unreadable when they are not all there.
    virtual std::vector<std::uint8_t> read(std::uint64_t offset, std::uint64_t length, const char* what) = 0;
};

class MemorySource : public Source {
public:
    explicit MemorySource(std::span<const std::uint8_t> image) : image_(image) {}
    std::uint64_t size() const override { return image_.size(); }
    std::vector<std::uint8_t> read(std::uint64_t offset, std::uint64_t length, const char* what) override
    {
        // Checks the range with the same rule as Bytes, then copies it into a new vector.
        Bytes(image_).need(offset, length, what);
        const auto begin = image_.begin() + static_cast<std::ptrdiff_t>(offset);
        return {begin, begin + static_cast<std::ptrdiff_t>(length)};
    }

private:
    std::span<const std::uint8_t> image_;
};

class FileSource : public Source {
public:
    explicit FileSource(const std::filesystem::path& file) : stream_(file, std::ios::binary)
    {
        // Failing to open is thrown from the constructor. readFile catches it, because the source
        // is built before readFrom's handlers apply.
        if (!stream_)
            throw Unreadable("файл не открывается");
        // The size comes from one seek to the end; read() checks each range against it before
        // seeking.
        stream_.seekg(0, std::ios::end);
        const auto end = stream_.tellg();
        if (end < 0)
            throw Unreadable("размер файла не определить");
        size_ = static_cast<std::uint64_t>(end);
    }
    std::uint64_t size() const override { return size_; }
    std::vector<std::uint8_t> read(std::uint64_t offset, std::uint64_t length, const char* what) override
    {
        if (offset > size_ || length > size_ - offset)
            throw Unreadable(std::string("обрезан или поврежден: ") + what);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        // A fail flag left by an earlier short read would make seekg and read fail, so the flags
        // are reset first.
        stream_.clear();
        stream_.seekg(static_cast<std::streamoff>(offset));
        stream_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
        // A file that shrank after its size was taken gives fewer bytes than asked. That is
        // reported instead of returning the zero-filled tail.
        if (stream_.gcount() != static_cast<std::streamsize>(length))
            throw Unreadable(std::string("не удалось прочитать: ") + what);
        return bytes;
    }

private:
    std::ifstream stream_;
    std::uint64_t size_ = 0;
};

// Holds fields 12, 8, 16 and 20 of a 40-byte section header: where the section is mapped, its
// mapped size, its size in the file and where its file data starts.
struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// The resource type number of version resources in the root directory of the resource tree.
constexpr std::uint32_t RtVersion = 16;
// In a resource directory entry, this bit marks a name string in the Name field and a subdirectory
// in the offset field.
constexpr std::uint32_t HighBit = 0x80000000u;
constexpr std::uint16_t Pe32Magic = 0x10b;
constexpr std::uint16_t Pe32PlusMagic = 0x20b;
constexpr std::uint32_t FixedSignature = 0xFEEF04BDu;
constexpr int MaxDepth = 8;  // VS_VERSIONINFO nests 3 levels below its root

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16. Version blocks start on such
// boundaries.
std::uint64_t align4(std::uint64_t offset) { return (offset + 3) & ~std::uint64_t{3}; }

class Image {
public:
    explicit Image(Source& source) : source_(source) {}

    // Returns the bytes of the first RT_VERSION resource, or nothing when there is none.
    std::optional<std::vector<std::uint8_t>> versionResource()
    {
        // Headers and the section table must be read first. A zero resource RVA or size, which
        // includes a missing resource directory entry, means the image has no resources.
        readHeaders();
        if (resourceRva_ == 0 || resourceSize_ == 0)
            return std::nullopt;
        const Section& section = sectionOf(resourceRva_, "каталог ресурсов");
        // Offsets inside the resource tree count from the root directory, so the read runs from
        // there to the end of the section's file data. sectionOf ensures start is below rawExtent,
        // so length cannot underflow.
        const std::uint64_t start = resourceRva_ - section.virtualAddress;
        const std::uint64_t length = rawExtent(section) - start;
        if (length > PeVersionReader::MaxResourceBytes)
            throw Unreadable("секция ресурсов слишком велика");
        const std::vector<std::uint8_t> blob =
            source_.read(std::uint64_t{section.rawOffset} + start, length, "секция ресурсов");
        const Bytes resources{std::span<const std::uint8_t>(blob)};

        // Three levels are walked: type 16 at the root, then the first name entry and the first
        // language entry below it. Only one version resource is used even when there are several.
        std::uint32_t entry = 0;
        if (!findEntry(resources, 0, RtVersion, entry))
            return std::nullopt;
        const std::uint32_t names = subdirectory(entry);
        std::uint32_t nameEntry = 0;
        if (!firstEntry(resources, names, nameEntry))
            return std::nullopt;
        const std::uint32_t languages = subdirectory(nameEntry);
        std::uint32_t languageEntry = 0;
        if (!firstEntry(resources, languages, languageEntry))
            return std::nullopt;
        // The language entry must point to a data entry, whose first two DWORDs are the RVA and
        // the size of the resource bytes.
        if (languageEntry & HighBit)
            throw Unreadable("ресурс версии: вместо данных каталог");
        const std::uint32_t dataRva = resources.u32(languageEntry, "ресурс версии");
        const std::uint32_t dataSize = resources.u32(languageEntry + 4, "ресурс версии");
        if (dataSize > PeVersionReader::MaxResourceBytes)
            throw Unreadable("ресурс версии слишком велик");
        // The data RVA is mapped again because it may lie in a different section from the
        // directory. dataStart is below rawExtent by sectionOf, so the size check cannot
        // underflow.
        const Section& dataSection = sectionOf(dataRva, "ресурс версии");
        const std::uint64_t dataStart = std::uint64_t{dataRva} - dataSection.virtualAddress;
        if (dataSize > rawExtent(dataSection) - dataStart)
            throw Unreadable("обрезан или поврежден: ресурс версии");
        return source_.read(std::uint64_t{dataSection.rawOffset} + dataStart, dataSize, "ресурс версии");
    }

private:
    void readHeaders()
    {
        // The 64-byte DOS header must start with MZ and holds, at 0x3C, the file offset of the PE
        // signature.
        const std::vector<std::uint8_t> dos = readOrNotPe(0, 64);
        const Bytes dosBytes{std::span<const std::uint8_t>(dos)};
        if (dos[0] != 'M' || dos[1] != 'Z')
            throw Unreadable("не исполняемый файл Windows (нет подписи MZ)");
        const std::uint32_t peOffset = dosBytes.u32(0x3C, "заголовок DOS");
        // Reads 24 bytes: the 4-byte PE signature and the 20-byte COFF header. Counted from the
        // signature, the section count sits at 6 and the optional header size at 20.
        const std::vector<std::uint8_t> coff = readOrNotPe(peOffset, 24);
        if (coff[0] != 'P' || coff[1] != 'E' || coff[2] != 0 || coff[3] != 0)
            throw Unreadable("не исполняемый файл Windows (нет подписи PE)");
        const Bytes coffBytes{std::span<const std::uint8_t>(coff)};
        const std::uint16_t sectionCount = coffBytes.u16(6, "заголовок COFF");
        const std::uint16_t optionalSize = coffBytes.u16(20, "заголовок COFF");
        if (sectionCount == 0)
            throw Unreadable("в образе нет секций");

        const std::uint64_t optionalOffset = std::uint64_t{peOffset} + 24;
        const std::vector<std::uint8_t> optional = source_.read(optionalOffset, optionalSize, "необязательный заголовок");
        const Bytes header{std::span<const std::uint8_t>(optional)};
        const std::uint16_t magic = header.u16(0, "необязательный заголовок");
        std::uint64_t countAt = 0;
        // The count of data directories sits at 92 in a PE32 header and at 108 in a PE32+ header,
        // because fields before it differ in width.
        if (magic == Pe32Magic)
            countAt = 92;
        else if (magic == Pe32PlusMagic)
            countAt = 108;
        else
            throw Unreadable("неизвестный формат необязательного заголовка");
        const std::uint32_t directoryCount = header.u32(countAt, "необязательный заголовок");
        // Each directory entry is 8 bytes, so the resource entry lies at countAt + 20: 112 for
        // PE32, 128 for PE32+. With two or fewer directories, or a header too short to hold it,
        // both values stay 0.
        const std::uint64_t resourceAt = countAt + 4 + 2 * 8;  // data directory 2: resources
        if (directoryCount > 2 && header.has(resourceAt, 8)) {
            resourceRva_ = header.u32(resourceAt, "каталог данных");
            resourceSize_ = header.u32(resourceAt + 4, "каталог данных");
        }

        // The section table follows the optional header at 40 bytes per section, so 65535 sections
        // need at most 2 621 400 bytes.
        const std::uint64_t tableOffset = optionalOffset + optionalSize;
        const std::vector<std::uint8_t> table =
            source_.read(tableOffset, std::uint64_t{sectionCount} * 40, "таблица секций");
        const Bytes tableBytes{std::span<const std::uint8_t>(table)};
        sections_.reserve(sectionCount);
        for (std::uint64_t i = 0; i < sectionCount; ++i) {
            const std::uint64_t at = i * 40;
            Section section;
            section.virtualSize = tableBytes.u32(at + 8, "таблица секций");
            section.virtualAddress = tableBytes.u32(at + 12, "таблица секций");
            section.rawSize = tableBytes.u32(at + 16, "таблица секций");
            section.rawOffset = tableBytes.u32(at + 20, "таблица секций");
            sections_.push_back(section);
        }
    }

    // The first bytes decide whether this is a PE image at all.
    std::vector<std::uint8_t> readOrNotPe(std::uint64_t offset, std::uint64_t length)
    {
        // A range outside the file is reported before reading. At offset 0 this means the file is
        // shorter than a DOS header; elsewhere it means a damaged header.
        if (offset > source_.size() || length > source_.size() - offset)
            throw Unreadable(offset == 0 ? "не исполняемый файл Windows (слишком короткий)"
                                         : "обрезан или поврежден: заголовок PE");
        return source_.read(offset, length, "заголовок");
    }

    // The part of a section's file data that is inside the file.
    std::uint64_t rawExtent(const Section& section) const
    {
        const std::uint64_t size = source_.size();
        if (section.rawOffset >= size)
            return 0;
        // Only bytes that really exist in the file count. A rawOffset of 0x400 with rawSize 0x1000
        // in a 0x800-byte file gives 0x400; a section starting at or past the end gives 0.
        std::uint64_t extent = std::min<std::uint64_t>(section.rawSize, size - section.rawOffset);
        if (section.virtualSize != 0)
            extent = std::min<std::uint64_t>(extent, std::max(section.virtualSize, section.rawSize));
        return extent;
    }

    const Section& sectionOf(std::uint32_t rva, const char* what) const
    {
        // The first section in table order whose file data covers the RVA wins. An RVA that falls
        // where a section has no file bytes is refused.
        for (const Section& section : sections_) {
            if (rva < section.virtualAddress)
                continue;
            const std::uint64_t into = std::uint64_t{rva} - section.virtualAddress;
            if (into < rawExtent(section))
                return section;
        }
        throw Unreadable(std::string("обрезан или поврежден: ") + what + " вне данных секций");
    }

    static std::uint32_t subdirectory(std::uint32_t entry)
    {
        // A data entry where a directory is expected is refused. Otherwise, dropping the high bit
        // leaves the next directory's offset from the resource root.
        if (!(entry & HighBit))
            throw Unreadable("каталог ресурсов: вместо каталога данные");
        return entry & ~HighBit;
    }

    // Entries of the directory at `offset`: named ones first, then those with numbers.
    static std::pair<std::uint32_t, std::uint32_t> entryRange(const Bytes& resources, std::uint32_t offset)
    {
        const std::uint16_t named = resources.u16(std::uint64_t{offset} + 12, "каталог ресурсов");
        const std::uint16_t numbered = resources.u16(std::uint64_t{offset} + 14, "каталог ресурсов");
        // The named and numbered entry counts sit at 12 and 14. The 8-byte entries follow at 16,
        // and the whole array is checked before any entry is read.
        resources.need(std::uint64_t{offset} + 16, (std::uint64_t{named} + numbered) * 8, "каталог ресурсов");
        return {named, numbered};
    }

    // The OffsetToData of the entry with this number, in the directory at `offset`.
    static bool findEntry(const Bytes& resources, std::uint32_t offset, std::uint32_t id, std::uint32_t& found)
    {
        const auto [named, numbered] = entryRange(resources, offset);
        for (std::uint32_t i = 0; i < std::uint32_t{named} + numbered; ++i) {
            const std::uint64_t at = std::uint64_t{offset} + 16 + std::uint64_t{i} * 8;
            const std::uint32_t name = resources.u32(at, "каталог ресурсов");
            // Named entries carry the high bit, so only a numbered entry can match, though the
            // loop visits both groups.
            if (!(name & HighBit) && name == id) {
                found = resources.u32(at + 4, "каталог ресурсов");
                return true;
            }
        }
        return false;
    }

    static bool firstEntry(const Bytes& resources, std::uint32_t offset, std::uint32_t& found)
    {
        const auto [named, numbered] = entryRange(resources, offset);
        if (std::uint32_t{named} + numbered == 0)
            return false;
        // Reads the OffsetToData of entry 0, named or numbered, at 16 + 4 from the directory's
        // start.
        found = resources.u32(std::uint64_t{offset} + 16 + 4, "каталог ресурсов");
        return true;
    }

    Source& source_;
    std::vector<Section> sections_;
    std::uint32_t resourceRva_ = 0;
    std::uint32_t resourceSize_ = 0;
};

// One block of VS_VERSIONINFO: wLength, wValueLength, wType, szKey, padding, Value, padding,
// Children. Offsets are from the start of the resource data, which is DWORD-aligned.
struct Block {
    std::uint64_t start = 0;
    std::uint64_t end = 0;  // start + wLength
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    std::u16string key;
    std::uint64_t valueStart = 0;
    std::uint64_t childrenStart = 0;
};

Block readBlock(const Bytes& data, std::uint64_t start, std::uint64_t limit, bool textValue)
{
    Block block;
    block.start = start;
    const std::uint16_t length = data.u16(start, "блок VS_VERSIONINFO");
    // A block shorter than its 6-byte header, or one reaching past its limit, is refused. Because
    // every block is at least 6 bytes, forEachChild always moves forward.
    if (length < 6 || start + length > limit)
        throw Unreadable("обрезан или поврежден: длина блока VS_VERSIONINFO");
    block.end = start + length;
    block.valueLength = data.u16(start + 2, "блок VS_VERSIONINFO");
    block.type = data.u16(start + 4, "блок VS_VERSIONINFO");
    std::uint64_t at = start + 6;
    // The key is read up to its NUL, which must lie inside the block.
    for (;;) {
        if (at + 2 > block.end)
            throw Unreadable("обрезан или поврежден: имя блока VS_VERSIONINFO");
        const std::uint16_t unit = data.u16(at, "имя блока VS_VERSIONINFO");
        at += 2;
        if (unit == 0)
            break;
        block.key.push_back(static_cast<char16_t>(unit));
    }
    // For the root, the key VS_VERSION_INFO is 15 units plus a NUL, 32 bytes, so at is 38 and the
    // value starts at 40. A 52-byte value then puts the children at 92.
    block.valueStart = std::min(align4(at), block.end);
    // Text values count UTF-16 units, binary ones bytes; some compilers count text in bytes
    // too, so a text value is read up to its NUL inside the block.
    const std::uint64_t valueBytes = textValue ? std::uint64_t{block.valueLength} * 2 : block.valueLength;
    // Only a binary value's length is checked. A text value's length only places childrenStart,
    // which is clamped to the block's end.
    if (!textValue && block.valueStart + valueBytes > block.end)
        throw Unreadable("обрезан или поврежден: значение блока VS_VERSIONINFO");
    block.childrenStart = std::min(align4(block.valueStart + valueBytes), block.end);
    return block;
}

bool equalsAscii(const std::u16string& key, std::string_view text, bool ignoreCase = false)
{
    // With ignoreCase set, only ASCII a to z are folded; every other unit must match exactly.
    if (key.size() != text.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        char16_t a = key[i];
        char16_t b = static_cast<unsigned char>(text[i]);
        if (ignoreCase) {
            if (a >= u'a' && a <= u'z')
                a = static_cast<char16_t>(a - u'a' + u'A');
            if (b >= u'a' && b <= u'z')
                b = static_cast<char16_t>(b - u'a' + u'A');
        }
        if (a != b)
            return false;
    }
    return true;
}

// Calls visit for each child block of parent.
void forEachChild(const Bytes& data, const Block& parent, bool textValues,
                  const std::function<void(const Block&)>& visit)
{
    std::uint64_t at = parent.childrenStart;
    // A child needs its 6-byte header inside the parent, and each next child starts on the 4-byte
    // boundary after the previous one ends.
    while (at + 6 <= parent.end) {
        const std::uint16_t length = data.u16(at, "блок VS_VERSIONINFO");
        if (length == 0)
            break;  // padding at the end of the parent
        const Block child = readBlock(data, at, parent.end, textValues);
        visit(child);
        at = align4(child.end);
    }
}

std::string textValue(const Bytes& data, const Block& block)
{
    std::u16string text;
    // Reads units from the value's start to a NUL or the block's end, ignoring valueLength, then
    // converts them to UTF-8.
    for (std::uint64_t at = block.valueStart; at + 2 <= block.end; at += 2) {
        const std::uint16_t unit = data.u16(at, "строка версии");
        if (unit == 0)
            break;
        text.push_back(static_cast<char16_t>(unit));
    }
    return Utf16::toUtf8(text);
}

std::string hex8(std::uint16_t language, std::uint16_t codePage)
{
    char text[9];
    // Writes four uppercase hex digits each, as string-table keys are written: language 0x0409
    // with code page 0x04B0 gives "040904B0". The 9 bytes hold the 8 digits and the NUL.
    std::snprintf(text, sizeof text, "%04X%04X", static_cast<unsigned>(language), static_cast<unsigned>(codePage));
    return text;
}

ProgramFileVersion parseVersionInfo(const std::vector<std::uint8_t>& resource)
{
    const Bytes data{std::span<const std::uint8_t>(resource)};
    const Block root = readBlock(data, 0, data.size(), false);
    if (!equalsAscii(root.key, "VS_VERSION_INFO"))
        throw Unreadable("ресурс версии без VS_VERSION_INFO");

    ProgramFileVersion result;
    if (root.valueLength >= 52) {
        if (data.u32(root.valueStart, "VS_FIXEDFILEINFO") == FixedSignature) {
            const std::uint32_t ms = data.u32(root.valueStart + 8, "VS_FIXEDFILEINFO");
            const std::uint32_t ls = data.u32(root.valueStart + 12, "VS_FIXEDFILEINFO");
            result.fixedVersion = std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." +
                                  std::to_string(ls >> 16) + "." + std::to_string(ls & 0xFFFF);
        }
    }

    std::optional<std::string> translation;
    std::vector<Block> tables;
    // Keeps only the first Translation pair, and collects every table under StringFileInfo. This
    // lets a table be chosen once the translation is known, whichever of the two children comes
    // first.
    forEachChild(data, root, false, [&](const Block& child) {
        if (equalsAscii(child.key, "VarFileInfo")) {
            forEachChild(data, child, false, [&](const Block& var) {
                if (!translation && equalsAscii(var.key, "Translation") && var.valueLength >= 4)
                    translation = hex8(data.u16(var.valueStart, "Translation"),
                                       data.u16(var.valueStart + 2, "Translation"));
            });
        } else if (equalsAscii(child.key, "StringFileInfo")) {
            forEachChild(data, child, false, [&](const Block& table) { tables.push_back(table); });
        }
    });

    // With a translation, the first table whose key equals it, ignoring case, is used; without
    // one, the first table is used. A translation with no matching table ends as
    // NoVersionResource, with no fallback to another table.
    const Block* table = nullptr;
    for (const Block& candidate : tables)
        if (!table && (!translation || equalsAscii(candidate.key, *translation, true)))
            table = &candidate;
    // Names the table that was sought, so the failure texts below can show it. It is empty when
    // there is neither a translation nor a table.
    result.stringTable = translation ? *translation : (table ? Utf16::toUtf8(table->key) : std::string());
    if (!table) {
        result.kind = ProgramFileVersion::Kind::NoVersionResource;
        result.reason = "в ресурсе версии нет таблицы строк " + result.stringTable;
        return result;
    }
    std::optional<std::string> version;
    // String entries hold text values, so their lengths count UTF-16 units. The first FileVersion
    // entry wins.
    forEachChild(data, *table, true, [&](const Block& entry) {
        if (!version && equalsAscii(entry.key, "FileVersion"))
            version = textValue(data, entry);
    });
    if (!version) {
        result.kind = ProgramFileVersion::Kind::NoVersionResource;
        result.reason = "в таблице строк " + result.stringTable + " нет FileVersion";
        return result;
    }
    result.kind = ProgramFileVersion::Kind::Version;
    result.version = *version;
    return result;
}

ProgramFileVersion readFrom(Source& source)
{
    // Turns Unreadable thrown anywhere below, and a failed allocation, into an Unreadable result
    // with a message.
    try {
        Image image(source);
        const auto resource = image.versionResource();
        // Reached when the image has no resource directory, no type 16 entry, or an empty name or
        // language level.
        if (!resource) {
            ProgramFileVersion none;
            none.kind = ProgramFileVersion::Kind::NoVersionResource;
            none.reason = "в файле нет ресурса версии";
            return none;
        }
        return parseVersionInfo(*resource);
    } catch (const Unreadable& error) {
        ProgramFileVersion failed;
        failed.kind = ProgramFileVersion::Kind::Unreadable;
        failed.reason = error.what();
        return failed;
    } catch (const std::bad_alloc&) {
        ProgramFileVersion failed;
        failed.kind = ProgramFileVersion::Kind::Unreadable;
        failed.reason = "не хватило памяти";
        return failed;
    }
}

}  // namespace

ProgramFileVersion PeVersionReader::parse(std::span<const std::uint8_t> image)
{
    // Bytes in memory are read through the same path as a file.
    MemorySource source(image);
    return readFrom(source);
}

ProgramFileVersion PeVersionReader::readFile(const std::filesystem::path& file)
{
    std::error_code error;
    // The error_code form keeps a missing or inaccessible path from throwing. Directories and
    // other non-regular files are turned away here.
    if (!std::filesystem::is_regular_file(file, error)) {
        ProgramFileVersion failed;
        failed.reason = "не обычный файл или не найден";
        return failed;
    }
    // The FileSource constructor can throw Unreadable before readFrom's handlers apply, so it is
    // caught here as well.
    try {
        FileSource source(file);
        return readFrom(source);
    } catch (const Unreadable& failure) {
        ProgramFileVersion failed;
        failed.reason = failure.what();
        return failed;
    }
}

}  // namespace zt
