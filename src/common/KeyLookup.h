#pragma once
// The lookup rule of the program's key=value files (settings, profiles, skins): among the
// first 255 lines, the first line that IS the key's entry gives the value. A line is a key's
// entry when it starts with the whole key (blanks before it allowed), followed by optional
// blanks and "="; the value is everything after that "=", kept as it stands. A line that
// merely contains the key's name (inside another key's value, or a longer key) is not its
// entry, so no typed value can change another setting when the file is read back.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zt {

class KeyLookup {
public:
    static constexpr std::size_t MaxLines = 255;

    // Value of key in a settings-style file, or empty text when no line is the key's entry.
    // Throws std::system_error naming the file when it cannot be read.
    static std::string read(const std::filesystem::path& file, const std::string& key);

    // The same rule over lines already read (UTF-8).
    static std::string find(const std::vector<std::string>& lines, const std::string& key);
    // As find, but tells a missing entry from an empty value.
    static std::optional<std::string> entry(const std::vector<std::string>& lines, const std::string& key);

    // The key of one line ("Key=value" gives "Key", blanks around it dropped), or nothing
    // when the line has no "=" or nothing before it.
    static std::optional<std::string> keyOf(const std::string& line);
    // The value of a line known to be an entry (everything after its first "=").
    static std::string valueOf(const std::string& line);
};

}  // namespace zt
