#pragma once
// The lines of the DC++ upload log. The client appends to it while it runs, so a last line
// without a line end may still be being written: it is kept apart, never read as complete.

#include <filesystem>
#include <string>
#include <vector>

namespace zt {

struct UploadLogContent {
    std::vector<std::string> lines;  // the complete lines, without their line ends
    bool unfinishedLast = false;     // the file ended inside a line, which is left out
    std::string unfinished;          // that line's bytes so far
};

class UploadLogFile {
public:
    // Throws std::system_error naming the file when it cannot be read.
    static UploadLogContent read(const std::filesystem::path& path);
    // The same for bytes already read: lines end with LF or CR LF.
    static UploadLogContent split(const std::string& bytes);
};

}  // namespace zt
