#pragma once
// Writer of the program's key=value files: the whole file in a fixed order,
// Windows-1251 with CR LF, through a temporary file and a rename.
// Every value must stay one line of Windows-1251 text: a value with a line break would
// add lines (keys) of its own when read back, and a character outside the code page
// would be stored as '?'. Such values are refused with a message naming the key.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zt {

// A value that cannot be written as it is; the message names the key and the reason.
class KeyValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class KeyValueWriter {
public:
    // Throws KeyValueError for a value with CR or LF, or with a character Windows-1251 lacks.
    KeyValueWriter& add(const std::string& key, const std::string& value);
    const std::vector<std::string>& lines() const { return lines_; }
    // Throws std::system_error naming the file on failure; the old file is then untouched.
    void write(const std::filesystem::path& path, mode_t mode) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace zt
