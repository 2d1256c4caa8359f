#pragma once
// Writer of the program's key=value files: the whole file in a fixed order,
// Windows-1251 with CR LF, through a temporary file and a rename.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zt {

class KeyValueWriter {
public:
    KeyValueWriter& add(const std::string& key, const std::string& value);
    const std::vector<std::string>& lines() const { return lines_; }
    // Throws std::system_error naming the file on failure; the old file is then untouched.
    void write(const std::filesystem::path& path, mode_t mode) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace zt
