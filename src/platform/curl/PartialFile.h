#pragma once
// The file a download is written into before it gets its final name. It lives in the
// target's folder (so the final rename stays on one file system) under a name of the
// program's own (".zt-part-" and a hash of the target's name): no product name can be it
// and the longest target name still leaves room for it.
//
// A resumable partial has a fixed name per target, is locked while a transfer writes it,
// and keeps its data when the transfer breaks, together with what identified the remote
// file (a text the adapter makes: server, path, size, version) in a second file beside
// it. Data without an identity is dropped, so a transfer never continues data whose
// origin it cannot prove. A one-shot partial has a unique name and disappears unless
// committed.
//
// Links and special files are never written through: a partial name that is a link, a
// hard link or not a regular file is removed first; a final name that is a folder or a
// special file is refused, a link there is replaced by the rename as a name.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace zt {

class PartialFile {
public:
    enum class Kind { Resumable, OneShot };

    static constexpr const char* Prefix = ".zt-part-";
    // Resumable data untouched for this long is removed at the first download into its
    // folder in a run.
    static constexpr std::chrono::hours StaleAge{72};

    // Throws std::runtime_error naming the target when the partial cannot be opened
    // (among others when another transfer is writing the same target).
    PartialFile(const std::filesystem::path& target, Kind kind);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // The fixed names of the resumable partial of target: its data and its identity.
    static std::filesystem::path resumableName(const std::filesystem::path& target);
    static std::filesystem::path identityName(const std::filesystem::path& target);

    // Bytes already present (data of an earlier, broken transfer, then what was written).
    std::int64_t size() const { return size_; }
    // What identified the remote file the data present came from; empty when unknown.
    const std::string& identity() const { return identity_; }
    // Records the identity beside the data (a resumable partial only).
    void setIdentity(const std::string& identity);
    // Drops everything written so far and its identity.
    void restart();
    // The last count bytes present (fewer when there are fewer).
    std::string tail(std::size_t count) const;
    // Appends; returns the bytes taken (fewer on a write error, whose reason error() gives).
    std::size_t append(const char* data, std::size_t count);
    const std::string& error() const { return error_; }

    // Checks the size (when expected is not negative), then gives the file its final name.
    // On a size mismatch the data is kept for resuming only when it is shorter than expected.
    void commit(std::int64_t expected);
    // Removes the partial now (data that cannot be resumed from, or a stopped transfer's).
    void discard();

    const std::filesystem::path& target() const { return target_; }

    // Removes the resumable partials of folder untouched for StaleAge and not being written.
    static void removeStale(const std::filesystem::path& folder);

private:
    [[noreturn]] void fail(const std::string& what, int error) const;
    void openResumable();
    void readIdentity();
    void removeIdentity();

    std::filesystem::path target_;
    std::string name_;
    Kind kind_;
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::string identity_;
    std::string error_;
    bool finished_ = false;
};

}  // namespace zt
