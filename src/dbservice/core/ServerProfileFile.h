#pragma once
// The per-server profile files of the backup and rights-repair windows:
// Profiles/<prefix><server>.ini, Windows-1251 key=value lines with CR LF.
//
// A server text may hold characters a file name cannot ("HOST\INST"); those are written as
// %XX in the file name and read back, so every server text names exactly one file.
// A key is found only as "key=" at the start of a line: a path or password that happens to
// contain another key's name cannot stand in for that key.

#include <filesystem>
#include <string>
#include <vector>

namespace zt {

class ServerProfileFile {
public:
    static constexpr const char* Folder = "Profiles";

    ServerProfileFile(std::filesystem::path programFolder, std::string prefix);

    // The file of this server (an existing one in any letter case of "<prefix>" and ".ini").
    std::filesystem::path path(const std::string& server) const;
    bool exists(const std::string& server) const;
    // The servers of every profile file in the folder, in file-name order.
    std::vector<std::string> list() const;

    // The server text as a file-name part, and back.
    static std::string encodeName(const std::string& server);
    static std::string decodeName(const std::string& namePart);

    // Lines of a profile (at most the first 255); throws std::system_error when unreadable.
    static std::vector<std::string> readLines(const std::filesystem::path& file);
    // The value of the key by the shared lookup rule (KeyLookup), or empty when there is none.
    static std::string value(const std::vector<std::string>& lines, const std::string& key);
    static bool hasKey(const std::vector<std::string>& lines, const std::string& key);

private:
    std::filesystem::path folder_;
    std::string prefix_;
};

}  // namespace zt
