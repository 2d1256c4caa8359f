#pragma once
// Small Windows PE images with a version resource, written byte by byte: the fixtures of the
// program-version reader's tests and the demo branch's programs (zt-make-pe). One section
// (".rsrc", or ".text" without a resource) after a DOS header, the PE signature, the COFF
// header and a PE32 or PE32+ optional header; the resource tree RT_VERSION -> 1 -> language
// -> VS_VERSIONINFO with VS_FIXEDFILEINFO, one StringFileInfo table and VarFileInfo.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zt::pegen {

struct PeImageLayout {
    bool pe32Plus = false;          // PE32+ (x86-64) instead of PE32 (i386)
    bool withVersionResource = true;
    std::array<std::uint16_t, 4> fixedVersion{1, 0, 0, 0};
    std::uint16_t language = 0x0409;
    std::uint16_t codePage = 0x04B0;
    bool withTranslation = true;    // \VarFileInfo\Translation
    // The string table's key; empty: the language and code page as eight upper-case hex digits.
    std::string stringTableKey;
    // FileVersion (UTF-8); nothing: the table has no FileVersion entry.
    std::optional<std::string> fileVersion = std::string("1.0.0.0");
    std::string productName = "Demo";
};

std::vector<std::uint8_t> buildPeImage(const PeImageLayout& imageLayout);
// Writes the image; throws std::runtime_error when the file cannot be written.
void writePeImage(const std::filesystem::path& file, const PeImageLayout& imageLayout);

}  // namespace zt::pegen
