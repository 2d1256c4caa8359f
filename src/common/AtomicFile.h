#pragma once
// Writing a file whole without ever leaving a half-written file under its name:
// the bytes go to a temporary file in the same folder, which is then renamed. Temporary
// files that earlier runs left behind in that folder are removed at the first write there
// (TemporaryName).

#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace zt {

class AtomicFile {
public:
    // Replaces (or creates) path with bytes; mode is applied to the new file.
    // Throws std::system_error naming the file on failure; the old file is then untouched.
    static void write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);
    // The same without waiting for the disk: for files the program can make again (report
    // pages). A crash may lose the newest version, never leave half of it under the name.
    static void writeReplaceable(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

private:
    static void writeFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode, bool durable);
};

}  // namespace zt
