/*
 * Builds a minimal Windows PE executable in memory and writes it to a file. The image has a DOS
 * header, the PE and COFF headers, a 32- or 64-bit optional header, one section table entry, and
 * one section at file offset 0x200 and RVA 0x1000. That section is either a single ret instruction
 * as code or a .rsrc section holding a VS_VERSIONINFO resource built from the PeImageLayout.
 * Writer appends little-endian fields and can patch earlier ones; writeNode uses this to fill in
 * each block's length once its children are written.
 */
#include "PeImage.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "common/Utf16.h"

namespace zt::pegen {
namespace {

// Raw data in the file rounds up to this. The headers take exactly one such unit, so the section
// starts at 0x200.
constexpr std::uint32_t FileAlignment = 0x200;
constexpr std::uint32_t SectionAlignment = 0x1000;
// The only section maps here; the resource data RVA and the entry point are both computed from it.
constexpr std::uint32_t SectionRva = 0x1000;

class Writer {
public:
    std::vector<std::uint8_t> bytes;

    std::size_t size() const { return bytes.size(); }
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void u64(std::uint64_t v)
    {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    // Pads with zeros or cuts to exactly width bytes. "PE" with width 4 gives the four-byte PE
    // signature, and ".rsrc" with 8 fills a section name.
    void text(const std::string& ascii, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i)
            u8(i < ascii.size() ? static_cast<std::uint8_t>(ascii[i]) : 0);
    }
    // Writes the UTF-16 units followed by a zero unit, as the version keys and strings need.
    void wide(const std::u16string& text)
    {
        for (char16_t unit : text)
            u16(static_cast<std::uint16_t>(unit));
        u16(0);
    }
    void align(std::size_t boundary)
    {
        while (bytes.size() % boundary != 0)
            u8(0);
    }
    // Overwrites bytes already written; at() throws std::out_of_range if the spot lies beyond the
    // buffer.
    void put16(std::size_t at, std::uint16_t v)
    {
        bytes.at(at) = static_cast<std::uint8_t>(v);
        bytes.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    }
    void put32(std::size_t at, std::uint32_t v)
    {
        put16(at, static_cast<std::uint16_t>(v));
        put16(at + 2, static_cast<std::uint16_t>(v >> 16));
    }
    void append(const std::vector<std::uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
};

std::u16string wideOf(const std::string& utf8) { return Utf16::fromUtf8(utf8); }

// One VS_VERSIONINFO block: wLength, wValueLength, wType, szKey, padding, value, padding, children.
struct Node {
    std::string key;
    std::uint16_t type = 0;
    std::vector<std::uint8_t> value;
    std::uint16_t valueLength = 0;  // as the field counts it (UTF-16 units for text)
    std::vector<Node> children;
};

// wLength is written as 0 and patched last, as the node's size from its own start through its last
// child. Padding before a node counts in its parent's length, not its own. For
// stringEntry("ProductName", "X"): 6 header bytes, 24 for the key and terminator, 2 of padding and
// 4 for "X" plus terminator give 36.
void writeNode(Writer& out, const Node& node)
{
    out.align(4);
    const std::size_t start = out.size();
    out.u16(0);
    out.u16(node.valueLength);
    out.u16(node.type);
    out.wide(wideOf(node.key));
    out.align(4);
    out.append(node.value);
    for (const Node& child : node.children)
        writeNode(out, child);
    out.put16(start, static_cast<std::uint16_t>(out.size() - start));
}

Node stringEntry(const std::string& key, const std::string& value)
{
    Node node{key, 1, {}, 0, {}};
    Writer text;
    const std::u16string wide = wideOf(value);
    text.wide(wide);
    node.value = text.bytes;
    // Counts UTF-16 units including the terminator, which gives 2 for "X", as the field expects
    // for text nodes.
    node.valueLength = static_cast<std::uint16_t>(wide.size() + 1);
    return node;
}

// Four hex digits each: language 0x0409 with code page 0x04B0 gives "040904B0". The buffer holds
// the eight digits and the terminator.
std::string hex8(std::uint16_t language, std::uint16_t codePage)
{
    char text[9];
    std::snprintf(text, sizeof text, "%04X%04X", static_cast<unsigned>(language), static_cast<unsigned>(codePage));
    return text;
}

std::vector<std::uint8_t> versionInfo(const PeImageLayout& imageLayout)
{
    // 52 is the byte size of the fixed block written below: thirteen 32-bit fields.
    Node root{"VS_VERSION_INFO", 0, {}, 52, {}};
    Writer fixed;
    const auto& v = imageLayout.fixedVersion;
    fixed.u32(0xFEEF04BDu);
    fixed.u32(0x00010000u);
    // Each pair of 16-bit parts shares one field, high part first: fixedVersion {7, 5, 41, 0}
    // gives 0x00070005 and 0x00290000. The same values are then written again as the product
    // version.
    fixed.u32(static_cast<std::uint32_t>(v[0]) << 16 | v[1]);
    fixed.u32(static_cast<std::uint32_t>(v[2]) << 16 | v[3]);
    fixed.u32(static_cast<std::uint32_t>(v[0]) << 16 | v[1]);
    fixed.u32(static_cast<std::uint32_t>(v[2]) << 16 | v[3]);
    fixed.u32(0x3F);
    fixed.u32(0);
    fixed.u32(0x00040004u);  // VOS_NT_WINDOWS32
    fixed.u32(1);            // VFT_APP
    fixed.u32(0);
    fixed.u32(0);
    fixed.u32(0);
    root.value = fixed.bytes;

    // A non-empty stringTableKey is used as given; otherwise the key is derived from the language
    // and code page.
    Node table{imageLayout.stringTableKey.empty() ? hex8(imageLayout.language, imageLayout.codePage) : imageLayout.stringTableKey, 1, {}, 0, {}};
    table.children.push_back(stringEntry("CompanyName", "Zarvel demo"));
    if (imageLayout.fileVersion)
        table.children.push_back(stringEntry("FileVersion", *imageLayout.fileVersion));
    table.children.push_back(stringEntry("ProductName", imageLayout.productName));
    Node strings{"StringFileInfo", 1, {}, 0, {std::move(table)}};
    root.children.push_back(std::move(strings));
    // The Translation value repeats the same language and code page pair, 4 bytes in all.
    if (imageLayout.withTranslation) {
        Writer pair;
        pair.u16(imageLayout.language);
        pair.u16(imageLayout.codePage);
        Node translation{"Translation", 0, pair.bytes, 4, {}};
        root.children.push_back(Node{"VarFileInfo", 1, {}, 0, {std::move(translation)}});
    }
    Writer out;
    writeNode(out, root);
    return out.bytes;
}

// The .rsrc section: three directory levels, the data entry, then VS_VERSIONINFO.
std::vector<std::uint8_t> resourceSection(const PeImageLayout& imageLayout)
{
    Writer out;
    auto directory = [&out](std::uint32_t id, std::uint32_t offsetToData) {
        out.u32(0);  // Characteristics
        out.u32(0);  // TimeDateStamp
        out.u16(0);
        out.u16(0);
        out.u16(0);  // named entries
        out.u16(1);  // numbered entries
        out.u32(id);
        out.u32(offsetToData);
    };
    // Each directory is a 16-byte header plus one 8-byte entry, so the levels sit at 0, 24 and 48;
    // the high bit marks an entry that points to another directory.
    directory(16, 0x80000000u | 24);                 // RT_VERSION -> names at 24
    directory(1, 0x80000000u | 48);                  // name 1 -> languages at 48
    // This entry has no high bit, so it points to the 16-byte data entry at 72, which leaves the
    // version info at 88.
    directory(imageLayout.language, 72);                    // language -> data entry at 72
    const std::vector<std::uint8_t> info = versionInfo(imageLayout);
    // Resource data is located by RVA, so the offset 88 within the section is added to the
    // section's RVA.
    out.u32(SectionRva + 88);                        // data RVA
    out.u32(static_cast<std::uint32_t>(info.size()));
    out.u32(0);
    out.u32(0);
    out.append(info);
    return out.bytes;
}

}  // namespace

std::vector<std::uint8_t> buildPeImage(const PeImageLayout& imageLayout)
{
    std::vector<std::uint8_t> section;
    if (imageLayout.withVersionResource) {
        section = resourceSection(imageLayout);
    } else {
        section = {0xC3};  // ret
    }
    // Rounded up to the file alignment: a 700-byte section takes 1024 bytes on disk, while
    // virtualSize stays 700 and imageSize becomes 0x1000 + 0x1000 = 0x2000.
    const auto rawSize = static_cast<std::uint32_t>((section.size() + FileAlignment - 1) / FileAlignment * FileAlignment);
    const auto virtualSize = static_cast<std::uint32_t>(section.size());
    const std::uint32_t imageSize =
        SectionRva + (virtualSize + SectionAlignment - 1) / SectionAlignment * SectionAlignment;

    Writer out;
    // DOS header: "MZ", e_lfanew = 0x40.
    out.u8('M');
    out.u8('Z');
    // Zeros up to e_lfanew at 0x3C, which points to 0x40, where the PE signature follows directly.
    while (out.size() < 0x3C)
        out.u8(0);
    out.u32(0x40);
    // PE signature and COFF header.
    out.text("PE", 4);
    out.u16(imageLayout.pe32Plus ? 0x8664 : 0x014C);
    out.u16(1);  // sections
    out.u32(0);
    out.u32(0);
    out.u32(0);
    // 224 or 240 bytes: the 64-bit form widens the image base and the four stack and heap sizes
    // and drops BaseOfData. The check after the data directories throws if the fields written do
    // not add up to this size.
    const std::uint16_t optionalSize = imageLayout.pe32Plus ? 240 : 224;
    out.u16(optionalSize);
    out.u16(imageLayout.pe32Plus ? 0x0022 : 0x0102);
    // Optional header.
    const std::size_t optionalStart = out.size();
    out.u16(imageLayout.pe32Plus ? 0x20B : 0x10B);
    out.u8(2);
    out.u8(30);
    // With the resource, the section counts as initialized data and there is no entry point;
    // without it, the ret byte at SectionRva is the code and the entry point.
    out.u32(imageLayout.withVersionResource ? 0 : rawSize);  // SizeOfCode
    out.u32(imageLayout.withVersionResource ? rawSize : 0);  // SizeOfInitializedData
    out.u32(0);
    out.u32(imageLayout.withVersionResource ? 0 : SectionRva);  // AddressOfEntryPoint
    out.u32(SectionRva);                                 // BaseOfCode
    if (imageLayout.pe32Plus) {
        out.u64(0x140000000ull);
    } else {
        out.u32(SectionRva);  // BaseOfData
        out.u32(0x400000);
    }
    out.u32(SectionAlignment);
    out.u32(FileAlignment);
    out.u16(6);
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u16(6);
    out.u16(0);
    out.u32(0);
    out.u32(imageSize);
    out.u32(FileAlignment);  // SizeOfHeaders
    out.u32(0);              // CheckSum
    out.u16(2);              // Windows GUI
    out.u16(0);
    if (imageLayout.pe32Plus) {
        out.u64(0x100000);
        out.u64(0x1000);
        out.u64(0x100000);
        out.u64(0x1000);
    } else {
        out.u32(0x100000);
        out.u32(0x1000);
        out.u32(0x100000);
        out.u32(0x1000);
    }
    out.u32(0);   // LoaderFlags
    out.u32(16);  // NumberOfRvaAndSizes
    // Only entry 2, the resource table, is filled, and only when the resource section exists; it
    // covers the section's exact size.
    for (int i = 0; i < 16; ++i) {
        if (i == 2 && imageLayout.withVersionResource) {
            out.u32(SectionRva);
            out.u32(virtualSize);
        } else {
            out.u32(0);
            out.u32(0);
        }
    }
    if (out.size() - optionalStart != optionalSize)
        throw std::logic_error("optional header size");
    // Section table.
    out.text(imageLayout.withVersionResource ? ".rsrc" : ".text", 8);
    out.u32(virtualSize);
    out.u32(SectionRva);
    out.u32(rawSize);
    out.u32(FileAlignment);  // PointerToRawData
    out.u32(0);
    out.u32(0);
    out.u16(0);
    out.u16(0);
    // The section flags differ for the readable data of .rsrc and the executable code of .text.
    out.u32(imageLayout.withVersionResource ? 0x40000040u : 0x60000020u);
    // The headers end well before 0x200, so this padding puts the section at the PointerToRawData
    // written above; the final align makes the size on disk match rawSize.
    out.align(FileAlignment);
    out.append(section);
    out.align(FileAlignment);
    return out.bytes;
}

void writePeImage(const std::filesystem::path& file, const PeImageLayout& imageLayout)
{
    // The image is built before the file is opened, so a throw while building leaves any existing
    // file untouched.
    const std::vector<std::uint8_t> image = buildPeImage(imageLayout);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    stream.close();
    // close sets failbit if flushing fails, so this one check covers both the write and the close.
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace zt::pegen
