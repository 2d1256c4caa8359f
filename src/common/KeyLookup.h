#pragma once
// The lookup rule of the program's key=value files (settings, profiles, skins):
// among the first 255 lines, the first line that CONTAINS the key text anywhere is the
// entry, and its first (key length + 1) characters are dropped to give the value.
// Because the test is "contains", the writers keep every key out of earlier lines.

#include <filesystem>
#include <string>
#include <vector>

namespace zt {

class KeyLookup {
public:
    static constexpr std::size_t MaxLines = 255;

    // Value of key in a Windows-1251 file, or empty text when no line holds the key.
    // Throws std::system_error naming the file when it cannot be read.
    static std::string read(const std::filesystem::path& file, const std::string& key);

    // The same rule over lines already read (UTF-8).
    static std::string find(const std::vector<std::string>& lines, const std::string& key);
};

}  // namespace zt
