#pragma once
// Windows-1251 text files with CR LF line ends, as the program's settings, profiles,
// skins and log file are stored. Lines are UTF-8 inside the program.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zt {

class TextFile {
public:
    // Reads at most maxLines lines (all when maxLines is 0). Accepts CR LF, LF and CR.
    // Throws std::system_error naming the file when it cannot be read.
    static std::vector<std::string> readLines(const std::filesystem::path& path, std::size_t maxLines = 0);

    // Rewrites the file whole (temporary file + rename), each line ended by CR LF.
    static void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                           mode_t mode = 0644);

    // Appends one line ended by CR LF, creating the file when missing.
    static void appendLine(const std::filesystem::path& path, const std::string& line);

    // Splits raw bytes into lines at CR LF, LF or CR (no conversion).
    static std::vector<std::string> splitLines(const std::string& bytes, std::size_t maxLines = 0);
};

}  // namespace zt
