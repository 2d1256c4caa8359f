#pragma once
// The file a download is written into before it gets its final name. It lives in the
// target's folder (so the final rename stays on one file system) under a hidden name that
// no product pattern matches. A resumable partial has a fixed name, ".<name>.part", is
// locked while a transfer writes it, and keeps its data when the transfer breaks, so the
// next transfer of that target can continue from it. A one-shot partial has a unique name
// and disappears unless committed.

#include <cstdint>
#include <filesystem>
#include <string>

namespace zt {

class PartialFile {
public:
    enum class Kind { Resumable, OneShot };

    // Throws std::runtime_error naming the target when the partial cannot be opened
    // (among others when another transfer is writing the same target).
    PartialFile(const std::filesystem::path& target, Kind kind);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // The fixed name of the resumable partial of target.
    static std::filesystem::path resumableName(const std::filesystem::path& target);

    // Bytes already present (data of an earlier, broken transfer, then what was written).
    std::int64_t size() const { return size_; }
    // Drops everything written so far.
    void restart();
    // Appends; returns the bytes taken (fewer on a write error, whose reason error() gives).
    std::size_t append(const char* data, std::size_t count);
    const std::string& error() const { return error_; }

    // Checks the size (when expected is not negative), then gives the file its final name.
    // On a size mismatch the data is kept for resuming only when it is shorter than expected.
    void commit(std::int64_t expected);
    // Removes the partial now (data that cannot be resumed from).
    void discard();

    const std::filesystem::path& target() const { return target_; }

private:
    [[noreturn]] void fail(const std::string& what, int error) const;

    std::filesystem::path target_;
    std::string name_;
    Kind kind_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::string error_;
    bool finished_ = false;
};

}  // namespace zt
