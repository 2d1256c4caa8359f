/*
 * Maps server texts to profile files in the program's Profiles folder and reads their key=value
 * lines. encodeName percent-escapes a server text into a file-name part, and list() decodes the
 * middle of each matching name. This way path() and list() agree on every server text. The line
 * limit and key lookup come from KeyLookup.
 */
#include "dbservice/core/ServerProfileFile.h"

#include "common/KeyLookup.h"
#include "common/PercentEscape.h"
#include "common/TextFile.h"
#include "config/core/FileNamePattern.h"

namespace zt {

namespace {

constexpr const char* Suffix = ".ini";

// Escapes the characters Windows rejects in file names, control characters below 0x20, and '%'
// itself. Escaping '%' keeps decoding unambiguous, since a literal % would otherwise read as the
// start of an escape.
bool needsEscape(char c)
{
    const std::string unsafe = "\\/:*?\"<>|%";
    return unsafe.find(c) != std::string::npos || static_cast<unsigned char>(c) < 0x20;
}

}  // namespace

ServerProfileFile::ServerProfileFile(std::filesystem::path programFolder, std::string prefix)
    : folder_(std::move(programFolder) / Folder), prefix_(std::move(prefix))
{
}

std::string ServerProfileFile::encodeName(const std::string& server)
{
    std::string name;
    for (char c : server) {
        if (!needsEscape(c)) {
            name += c;
            continue;
        }
        // The backslash of "HOST\INST" becomes a %XX escape; the letters stay as they are.
        name += PercentEscape::byte(static_cast<unsigned char>(c));
    }
    return name;
}

std::string ServerProfileFile::decodeName(const std::string& namePart) { return PercentEscape::decode(namePart); }

std::filesystem::path ServerProfileFile::path(const std::string& server) const
{
    return FileNamePattern(prefix_, Suffix).resolve(folder_, encodeName(server));
}

bool ServerProfileFile::exists(const std::string& server) const
{
    std::error_code error;
    return std::filesystem::is_regular_file(path(server), error);
}

std::vector<std::string> ServerProfileFile::list() const
{
    FileNamePattern pattern(prefix_, Suffix);
    std::vector<std::string> servers;
    for (const auto& name : pattern.list(folder_))
        servers.push_back(decodeName(pattern.middle(name)));
    return servers;
}

std::vector<std::string> ServerProfileFile::readLines(const std::filesystem::path& file)
{
    return TextFile::readLines(file, KeyLookup::MaxLines);
}

bool ServerProfileFile::hasKey(const std::vector<std::string>& lines, const std::string& key)
{
    return KeyLookup::entry(lines, key).has_value();
}

std::string ServerProfileFile::value(const std::vector<std::string>& lines, const std::string& key)
{
    return KeyLookup::find(lines, key);
}

}  // namespace zt
