#include "dbservice/core/ServerProfileFile.h"

#include <cstdio>

#include "common/KeyLookup.h"
#include "common/TextFile.h"
#include "config/core/FileNamePattern.h"

namespace zt {

namespace {

constexpr const char* Suffix = ".ini";

bool needsEscape(char c)
{
    const std::string unsafe = "\\/:*?\"<>|%";
    return unsafe.find(c) != std::string::npos || static_cast<unsigned char>(c) < 0x20;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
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
        char code[4];
        std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
        name += code;
    }
    return name;
}

std::string ServerProfileFile::decodeName(const std::string& namePart)
{
    std::string server;
    for (std::size_t i = 0; i < namePart.size(); ++i) {
        if (namePart[i] == '%' && i + 2 < namePart.size() && hexDigit(namePart[i + 1]) >= 0 &&
            hexDigit(namePart[i + 2]) >= 0) {
            server += static_cast<char>(hexDigit(namePart[i + 1]) * 16 + hexDigit(namePart[i + 2]));
            i += 2;
        } else {
            server += namePart[i];
        }
    }
    return server;
}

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
