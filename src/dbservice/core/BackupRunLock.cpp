/*
 * Names the lock file after the encoded server name and a hash of the folder, and locks it with a
 * non-blocking exclusive flock. take retries when the file it locked is no longer the one the name
 * reaches, then writes the process id for holder to read. The descriptor stays open until release,
 * which the destructor calls. release unlinks the name while still holding the lock, so a waiting
 * taker that then locks the old file sees the mismatch and starts over.
 */
#include "dbservice/core/BackupRunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "dbservice/core/ServerProfileFile.h"

namespace fs = std::filesystem;

namespace zt {

namespace {

// A stable name part for the folder: the same folder typed with or without its closing
// separator, or through "..", gives the same lock.
std::string folderHash(const fs::path& folder)
{
    std::error_code error;
    // weakly_canonical resolves "..", "." and symlinks in the part that exists. On error the
    // lexical form is used, which still folds "a/../b" into "b".
    fs::path canonical = fs::weakly_canonical(folder, error);
    if (error)
        canonical = folder.lexically_normal();
    std::string text = canonical.string();
    // Trailing separators are stripped but a lone "/" is kept, so "/srv/bak/" and "/srv/bak" give
    // the same hash.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    // The 64-bit FNV-1a hash runs over the path's bytes and is printed as 16 lowercase hex digits.
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

bool sameInode(int fd, const fs::path& file)
{
    struct stat opened{}, named{};
    // Both calls must succeed, so a name that was removed counts as a different file. stat follows
    // symlinks on the name.
    return ::fstat(fd, &opened) == 0 && ::stat(file.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

BackupRunLock::BackupRunLock(const fs::path& programFolder, const std::string& server, const fs::path& folder)
    : file_(programFolder / (".backup-" + ServerProfileFile::encodeName(server) + "-" + folderHash(folder) + ".lock"))
{
}

BackupRunLock::~BackupRunLock()
{
    release();
}

bool BackupRunLock::take()
{
    // Calling take again while holding the lock changes nothing and returns true.
    if (fd_ >= 0)
        return true;
    failure_.clear();
    // A holder that releases removes the file; a lock taken on the removed file is no lock,
    // so the name is checked to still reach the locked file.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // O_NOFOLLOW refuses a symlink at the lock's name, and O_CLOEXEC keeps the descriptor out
        // of programs this process starts.
        const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            failure_ = "не удалось создать файл блокировки " + file_.string() + ": " + std::strerror(errno);
            return false;
        }
        // A busy lock returns false with failure_ left empty; callers tell this case from a real
        // failure by failure() being empty.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        // The file was unlinked and perhaps recreated between open and flock, so the loop tries
        // again, at most 20 times in all.
        if (!sameInode(fd, file_)) {
            ::close(fd);
            continue;
        }
        const std::string pid = std::to_string(::getpid()) + "\n";
        // Truncating first drops a longer process id left in the file by a holder that was killed.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
            failure_ = "не удалось записать файл блокировки " + file_.string() + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        fd_ = fd;
        return true;
    }
    failure_ = "файл блокировки " + file_.string() + " всё время заменяется";
    return false;
}

std::string BackupRunLock::holder() const
{
    std::ifstream in(file_);
    std::string line;
    std::getline(in, line);
    // Only the first line is read, and it is returned only when it is all digits. An unreadable or
    // empty file gives an empty string.
    return line.find_first_not_of("0123456789") == std::string::npos ? line : std::string();
}

void BackupRunLock::release()
{
    if (fd_ < 0)
        return;
    ::unlink(file_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace zt
