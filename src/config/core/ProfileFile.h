#pragma once
// A connection profile file Profiles/Profile_<name>.ini: the 20 entries in file order.

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "config/core/ConnectionProfile.h"

namespace zt {

class ProfileFile {
public:
    static constexpr const char* Folder = "Profiles";
    static constexpr mode_t Mode = 0600;  // the entries hold passwords

    using KeyReader = std::function<std::string(const std::string& key)>;

    // "Profile_<name>.ini".
    static std::string fileName(const std::string& name);

    // Sets every entry from the values read, in file order; PathTempRORUD through CheckPath.
    static void apply(const KeyReader& read, ConnectionProfile& profile);
    static void apply(const std::vector<std::string>& lines, ConnectionProfile& profile);

    static std::vector<std::string> lines(const ConnectionProfile& profile);
    // Rewrites the file whole (temporary file + rename, mode 0600).
    // Throws std::system_error naming the file on failure.
    static void write(const std::filesystem::path& path, const ConnectionProfile& profile);
};

}  // namespace zt
