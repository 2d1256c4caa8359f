#pragma once
// A folder with a temporary name (TemporaryName) inside a given folder, removed with its
// contents when this goes away unless it was released. Work that must appear whole (an
// extraction) is done in it and renamed into place on the same file system.

#include <filesystem>

namespace zt {

class TemporaryFolder {
public:
    // made() is false when the folder could not be created.
    explicit TemporaryFolder(const std::filesystem::path& parent);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // Keeps the folder (it was renamed into place).
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

}  // namespace zt
