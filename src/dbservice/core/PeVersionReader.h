#pragma once
// The program version of a Windows executable: the version resource of a PE/COFF image
// (PE32 or PE32+), read without Windows. Headers -> section table -> resource directory ->
// RT_VERSION (first name, first language) -> VS_VERSIONINFO: the fixed file version and the
// string "\StringFileInfo\<language><code page>\FileVersion", the language and code page
// taken from the first "\VarFileInfo\Translation" entry (without one, the first string
// table). Every offset is checked against the bytes really there: a truncated or hostile
// file gives Unreadable with a reason, never a crash or a read past its end.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace zt {

struct ProgramFileVersion {
    enum class Kind {
        Version,            // `version` holds the FileVersion text
        NoVersionResource,  // a PE image without a version resource, or without FileVersion in it
        Unreadable,         // missing, not a PE image, truncated or malformed: `reason` says which
    };
    Kind kind = Kind::Unreadable;
    std::string version;       // FileVersion (UTF-8), without trailing NULs
    std::string fixedVersion;  // "a.b.c.d" from VS_FIXEDFILEINFO, empty when absent
    std::string stringTable;   // the eight hex digits of the table used, e.g. "041904E3"
    std::string reason;        // for NoVersionResource and Unreadable

    bool hasVersion() const { return kind == Kind::Version; }
    // What column 1 of the program grid shows: the version, or an empty text for a file
    // without a version resource.
    std::string cellText() const { return kind == Kind::Version ? version : std::string(); }
};

class PeVersionReader {
public:
    // Images larger than this are refused (the resource section is read whole).
    static constexpr std::uint64_t MaxResourceBytes = 64u * 1024u * 1024u;

    // Reads only the headers, the section table and the resource section of the file.
    static ProgramFileVersion readFile(const std::filesystem::path& file);
    // The same over bytes in memory (the whole file).
    static ProgramFileVersion parse(std::span<const std::uint8_t> image);
};

}  // namespace zt
