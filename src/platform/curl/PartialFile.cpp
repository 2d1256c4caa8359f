/*
 * Manages the file a download is written into, using POSIX calls: creating or reopening it,
 * recording where its data came from, appending, then renaming it onto the target or removing it.
 * A resumable partial is named from a hash of the target's name and keeps an exclusive flock while
 * fd_ is open. Beside it, a ".id" file holds the target name and identity. A one-shot partial gets
 * a unique mkostemp name. Stale resumable partials are swept once per folder per process before
 * the first resumable open there.
 */
#include "platform/curl/PartialFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>

#include "common/TemporaryName.h"

namespace zt {
namespace {

// An identity file larger than this is not read and counts as no identity.
constexpr std::size_t MaxIdentityBytes = 8192;
constexpr const char* IdentitySuffix = ".id";

std::filesystem::path folderOf(const std::filesystem::path& target)
{
    // A bare file name downloads into the current folder.
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// 16 hexadecimal digits of the FNV-1a hash of the target's name: short whatever the name,
// and free of characters a file name cannot take.
std::string hashOf(const std::string& name)
{
    // These are the 64-bit FNV-1a offset basis and prime; the multiplication wraps modulo 2^64 on
    // the unsigned type.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char text[17];
    // Seventeen bytes hold the 16 digits plus the terminating null.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

void removeStaleOnce(const std::filesystem::path& folder)
{
    // These function-local statics are shared by all callers. The mutex guards the set, whose
    // insert reports false for a folder already swept. The sweep itself runs outside the lock.
    static std::mutex mutex;
    static std::set<std::filesystem::path> cleaned;
    {
        std::lock_guard lock(mutex);
        if (!cleaned.insert(folder).second)
            return;
    }
    PartialFile::removeStale(folder);
}

// A name that is a link, has other links, or is not a regular file is removed, so that
// nothing is written through it.
void removeUnlessPlainFile(const std::string& name)
{
    struct stat info{};
    // lstat describes a link itself rather than its target, so a link is seen and removed, not
    // followed; a name that does not exist is left alone.
    if (lstat(name.c_str(), &info) == 0 && (!S_ISREG(info.st_mode) || info.st_nlink > 1))
        unlink(name.c_str());
}

bool isLocked(const std::filesystem::path& file)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO; a file that cannot be opened counts as
    // unlocked.
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    // When the lock is free, the probe takes it, and closing the descriptor releases it again at
    // once.
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return locked;
}

}  // namespace

std::filesystem::path PartialFile::resumableName(const std::filesystem::path& target)
{
    // For dir/app.zip this gives dir/.zt-part- followed by the 16 hex digits of the hash of
    // "app.zip".
    return folderOf(target) / (Prefix + hashOf(target.filename().string()));
}

std::filesystem::path PartialFile::identityName(const std::filesystem::path& target)
{
    return resumableName(target).string() + IdentitySuffix;
}

PartialFile::PartialFile(const std::filesystem::path& target, Kind kind) : target_(target), kind_(kind)
{
    if (TemporaryName::isReserved(target.filename().string()))
        throw std::runtime_error("Cannot download into " + target.string() +
                                 ": the name is kept for the program's own files");
    struct stat info{};
    // A missing target, a regular file or a link is accepted, because rename replaces the name
    // itself.
    if (lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        throw std::runtime_error("Cannot download into " + target.string() +
                                 ": it is a folder or a special file, not a file");
    const auto folder = folderOf(target);
    if (kind == Kind::Resumable) {
        removeStaleOnce(folder);
        openResumable();
    } else {
        TemporaryName::removeStaleOnce(folder);
        name_ = TemporaryName::pattern(folder);
        // mkostemp rewrites the template inside name_ into the unique name it created, which is
        // why it gets writable data.
        fd_ = mkostemp(name_.data(), O_CLOEXEC);
        if (fd_ < 0)
            fail("Cannot create a file in the folder of " + target.string(), errno);
    }
}

void PartialFile::openResumable()
{
    name_ = resumableName(target_).string();
    removeUnlessPlainFile(name_);
    // O_NOFOLLOW refuses a link that appears after the removal above; O_NONBLOCK keeps the open
    // from waiting on a FIFO.
    fd_ = open(name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0)
        fail("Cannot create a file in the folder of " + target_.string(), errno);
    // LOCK_NB makes a second transfer into the same target fail at once instead of waiting. The
    // lock lasts while fd_ is open.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        close(fd_);
        fd_ = -1;
        throw std::runtime_error(target_.string() + " is being downloaded by another transfer");
    }
    struct stat info{};
    // Any link count other than one means another name shares these bytes. errno may be zero when
    // only the type or count is wrong, hence EINVAL.
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
        fail("Cannot use " + name_, errno ? errno : EINVAL);
    size_ = info.st_size;
    // Positioning at the end lets append() continue the data present.
    if (lseek(fd_, 0, SEEK_END) < 0)
        fail("Cannot use " + name_, errno);
    readIdentity();
    // Data without an identity, or an identity without data, is dropped together with the identity
    // file.
    if (identity_.empty() || size_ == 0)
        restart();
}

PartialFile::~PartialFile()
{
    if (fd_ >= 0)
        close(fd_);
    // finished_ is set by commit and discard, after which there is nothing to unlink. A resumable
    // partial with both data and identity survives for a later transfer.
    const bool keep = finished_ || (kind_ == Kind::Resumable && size_ > 0 && !identity_.empty());
    if (!keep) {
        unlink(name_.c_str());
        if (kind_ == Kind::Resumable)
            removeIdentity();
    }
}

void PartialFile::fail(const std::string& what, int error) const
{
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// The identity file holds the target's name on its first line (the partial names are
// hashes, so a file of another target is told apart) and the identity after it.
void PartialFile::readIdentity()
{
    identity_.clear();
    const auto name = identityName(target_);
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat info{};
    std::string text;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::size_t>(info.st_size) <= MaxIdentityBytes) {
        text.resize(static_cast<std::size_t>(info.st_size));
        // A short read leaves text empty, which then fails the header comparison.
        if (read(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            text.clear();
    }
    close(fd);
    const std::string header = target_.filename().string() + "\n";
    // For target app.zip the file must read "app.zip\n" followed by the identity text.
    if (text.compare(0, header.size(), header) == 0)
        identity_ = text.substr(header.size());
}

void PartialFile::setIdentity(const std::string& identity)
{
    if (kind_ != Kind::Resumable)
        return;
    // O_EXCL refuses an existing name, including a link planted there, so the old file is removed
    // first.
    removeIdentity();
    const auto name = identityName(target_);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        fail("Cannot write " + name.string(), errno);
    const std::string text = target_.filename().string() + "\n" + identity;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // errno is saved before close can change it; a short write that leaves errno zero is reported
    // as ENOSPC.
    const int error = errno;
    close(fd);
    if (!written) {
        unlink(name.c_str());
        fail("Cannot write " + name.string(), error ? error : ENOSPC);
    }
    identity_ = identity;
}

void PartialFile::removeIdentity() { unlink(identityName(target_).c_str()); }

void PartialFile::restart()
{
    // The file keeps its name, descriptor and lock; only its bytes and identity go.
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) < 0)
        fail("Cannot write " + name_, errno);
    size_ = 0;
    if (kind_ == Kind::Resumable)
        removeIdentity();
    identity_.clear();
}

std::string PartialFile::tail(std::size_t count) const
{
    const std::size_t present = static_cast<std::size_t>(size_);
    std::string data(std::min(count, present), '\0');
    // With 1000 bytes present and count 16, pread reads from offset 984. pread does not move the
    // write position used by append.
    const ssize_t got = pread(fd_, data.data(), data.size(), static_cast<off_t>(present - data.size()));
    if (got != static_cast<ssize_t>(data.size()))
        fail("Cannot read " + name_, got < 0 ? errno : EIO);
    return data;
}

std::size_t PartialFile::append(const char* data, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = write(fd_, data + done, count - done);
        // A write interrupted by a signal is retried. A zero or failing write stops the loop with
        // its reason in error_, and size_ counts only the bytes actually written.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            error_ = "Cannot write " + target_.string() + ": " + std::strerror(put < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    size_ += static_cast<std::int64_t>(done);
    return done;
}

void PartialFile::commit(std::int64_t expected)
{
    // A short file stays for resuming, while a long one is discarded before the throw: 900 of 1000
    // bytes keeps the data, 1100 of 1000 removes it.
    if (expected >= 0 && size_ != expected) {
        const std::string message = "received " + std::to_string(size_) + " of " + std::to_string(expected) + " bytes";
        if (size_ > expected)
            discard();
        throw std::runtime_error(message);
    }
    // close can report a delayed write error, so it is checked before the file gets the target's
    // name.
    int rc = close(fd_);
    fd_ = -1;
    if (rc != 0)
        fail("Cannot write " + target_.string(), errno);
    // The rename stays inside one folder and replaces the target's name in one step.
    if (std::rename(name_.c_str(), target_.c_str()) != 0)
        fail("Cannot create " + target_.string(), errno);
    // The name now belongs to the target, and finished_ keeps the destructor from unlinking it.
    finished_ = true;
    if (kind_ == Kind::Resumable)
        removeIdentity();
}

void PartialFile::discard()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    unlink(name_.c_str());
    if (kind_ == Kind::Resumable)
        removeIdentity();
    size_ = 0;
    identity_.clear();
    // finished_ tells the destructor nothing is left to remove.
    finished_ = true;
}

void PartialFile::removeStale(const std::filesystem::path& folder)
{
    const std::string prefix = Prefix;
    // Files modified after this point are younger than StaleAge and are kept.
    const auto oldest = std::filesystem::file_time_type::clock::now() - StaleAge;
    std::error_code error;
    // An error while listing or advancing ends the sweep without a report.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Identity files are skipped here and removed together with their data file below.
        const bool identity = name.size() > prefix.size() + 3 && name.substr(name.size() - 3) == IdentitySuffix;
        std::error_code ignored;
        if (name.rfind(prefix, 0) != 0 || identity || it->is_symlink(ignored) || !it->is_regular_file(ignored))
            continue;
        const auto modified = it->last_write_time(ignored);
        // A file still locked by a running transfer is left alone, however old.
        if (ignored || modified > oldest || isLocked(it->path()))
            continue;
        std::filesystem::remove(it->path(), ignored);
        std::filesystem::remove(it->path().string() + IdentitySuffix, ignored);
    }
}

}  // namespace zt
