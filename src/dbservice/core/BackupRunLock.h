#pragma once
// One backup run per server and backup folder at a time, across the window and any number
// of headless runs of the same program folder. The lock is a file in the program folder
// (".backup-<server>-<folder hash>.lock") held with flock(2): the kernel lets go of it when
// its owner ends in any way, so a killed run never leaves a lock behind. The file holds the
// owner's process id, for the message a second run gives; it is removed on release.

#include <filesystem>
#include <string>

namespace zt {

class BackupRunLock {
public:
    // folder: the server's backup folder as this computer reaches it.
    BackupRunLock(const std::filesystem::path& programFolder, const std::string& server,
                  const std::filesystem::path& folder);
    ~BackupRunLock();
    BackupRunLock(const BackupRunLock&) = delete;
    BackupRunLock& operator=(const BackupRunLock&) = delete;

    // Takes the lock without waiting; false when another run holds it (or the file cannot be
    // made, see failure()).
    bool take();
    bool held() const { return fd_ >= 0; }
    // The process id the holder wrote, or empty when unknown.
    std::string holder() const;
    // Why take() failed other than by a holder, or empty.
    const std::string& failure() const { return failure_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void release();

    std::filesystem::path file_;
    int fd_ = -1;
    std::string failure_;
};

}  // namespace zt
