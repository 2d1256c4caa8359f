#pragma once
// Copying a file with progress and Stop. The copy is written under a temporary name in
// the destination folder and renamed when complete, so a failed or stopped copy leaves
// no partial destination and the old destination (if any) untouched. The destination
// gets the source's modification date.

#include <filesystem>
#include <system_error>

namespace zt {

class Progress;

enum class CopyResult { Copied, Stopped };

class FileCopy {
public:
    // Bytes moved per step; progress is reported and Stop tested after each step.
    static constexpr std::size_t BlockSize = 1 << 20;

    // Throws std::system_error with a message naming the file on failure, among them
    // "File cannot be copied into itself" when both names reach the same file, and
    // "<source> changed while it was copied" when the source's size or modification time
    // after the copy differ from those before it (the copy is then not committed).
    static CopyResult copy(const std::filesystem::path& source, const std::filesystem::path& destination,
                           Progress& progress);

    // True when both names reach the same existing file (same device and inode).
    static bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);
};

// The shared copy helper of the modules: FileCopy::copy under its historical name.
CopyResult CopyFileWithProgress(const std::filesystem::path& source, const std::filesystem::path& destination,
                                Progress& progress);

}  // namespace zt
