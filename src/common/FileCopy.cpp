#include "common/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/TemporaryName.h"
#include "platform/Progress.h"

namespace zt {
namespace {

[[noreturn]] void fail(int error, const std::string& message)
{
    throw std::system_error(error, std::generic_category(), message);
}

// Owns a descriptor and, until released, a temporary file that must not survive.
class TemporaryTarget {
public:
    explicit TemporaryTarget(const std::filesystem::path& destination)
    {
        auto folder = destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
        TemporaryName::removeStaleOnce(folder);
        name_ = TemporaryName::pattern(folder);
        fd_ = mkostemp(name_.data(), O_CLOEXEC);
        if (fd_ < 0)
            fail(errno, "Cannot create a file in the folder of " + destination.string());
    }
    ~TemporaryTarget()
    {
        if (fd_ >= 0)
            close(fd_);
        if (!committed_)
            unlink(name_.c_str());
    }
    TemporaryTarget(const TemporaryTarget&) = delete;
    TemporaryTarget& operator=(const TemporaryTarget&) = delete;

    int fd() const { return fd_; }

    void commit(const std::filesystem::path& destination)
    {
        int rc = close(fd_);
        fd_ = -1;
        if (rc != 0)
            fail(errno, "Cannot write " + destination.string());
        if (rename(name_.c_str(), destination.c_str()) != 0)
            fail(errno, "Cannot create " + destination.string());
        committed_ = true;
    }

private:
    std::string name_;
    int fd_ = -1;
    bool committed_ = false;
};

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

// The source, opened only when it is a regular file: a named pipe or a device would block
// the copy or never end. Opening does not wait (O_NONBLOCK), so a pipe without a writer
// is refused at once.
class SourceFile {
public:
    explicit SourceFile(const std::filesystem::path& path)
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY))
    {
        if (fd_ < 0)
            fail(errno, "Cannot open " + path.string());
        if (fstat(fd_, &info_) != 0) {
            int error = errno;
            close(fd_);
            fail(error, "Cannot read " + path.string());
        }
        if (!S_ISREG(info_.st_mode)) {
            close(fd_);
            fail(EINVAL, "Cannot copy " + path.string() + ": it is " + kindOf(info_.st_mode) + ", not a file");
        }
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    ~SourceFile() { close(fd_); }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    int fd() const { return fd_; }
    const struct stat& info() const { return info_; }

private:
    int fd_;
    struct stat info_{};
};

// Moves up to count bytes in the kernel when the file systems allow it, else by read/write.
// Returns the bytes moved (0 at the end of the source), or -1 with errno set.
class BlockMover {
public:
    ssize_t move(int in, int out, std::size_t count)
    {
        if (useKernelCopy_) {
            ssize_t n = copy_file_range(in, nullptr, out, nullptr, count, 0);
            if (n >= 0 || !fallbackWorks(errno))
                return n;
            useKernelCopy_ = false;
        }
        buffer_.resize(count);
        ssize_t got;
        do
            got = read(in, buffer_.data(), count);
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            return got;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(out, buffer_.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return -1;
            done += put;
        }
        return got;
    }

private:
    static bool fallbackWorks(int error)
    {
        return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EPERM;
    }
    bool useKernelCopy_ = true;
    std::vector<char> buffer_;
};

}  // namespace

bool FileCopy::sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    struct stat sa{}, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

bool sameStamp(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// A source written to while it was read gives a copy that is neither the old nor the new
// file: its size and time after the copy must be those it had before.
void requireUnchanged(const SourceFile& in, std::int64_t copied, const std::filesystem::path& source)
{
    struct stat now{};
    if (fstat(in.fd(), &now) != 0)
        fail(errno, "Cannot read " + source.string());
    if (!sameStamp(now, in.info()) || copied != in.info().st_size)
        fail(EAGAIN, source.string() + " changed while it was copied");
}

}  // namespace

CopyResult FileCopy::copy(const std::filesystem::path& source, const std::filesystem::path& destination,
                          Progress& progress)
{
    if (source == destination || sameFile(source, destination))
        fail(EINVAL, "File cannot be copied into itself");
    if (TemporaryName::isReserved(destination.filename().string()))
        fail(EINVAL, "Cannot create " + destination.string() + ": the name is kept for the program's own files");
    SourceFile in(source);
    const struct stat& info = in.info();
    // The finished copy is renamed over the destination: a folder, a pipe or a device there
    // would be replaced (or the rename refused with an obscure error), so it is refused first.
    struct stat target{};
    if (stat(destination.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        fail(EEXIST, "Cannot copy to " + destination.string() + ": it is " + kindOf(target.st_mode) +
                         ", not a file; it is left as it is");

    TemporaryTarget out(destination);
    progress.setMaximum(info.st_size);
    progress.setPosition(0);
    BlockMover mover;
    std::int64_t copied = 0;
    for (;;) {
        if (progress.stopRequested())
            return CopyResult::Stopped;
        ssize_t n = mover.move(in.fd(), out.fd(), BlockSize);
        if (n < 0)
            fail(errno, "Cannot copy " + source.string() + " to " + destination.string());
        if (n == 0)
            break;
        copied += n;
        progress.setPosition(copied);
    }
    requireUnchanged(in, copied, source);
    fchmod(out.fd(), info.st_mode & 07777);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (futimens(out.fd(), times) != 0)
        fail(errno, "Cannot set the date of " + destination.string());
    out.commit(destination);
    return CopyResult::Copied;
}

CopyResult CopyFileWithProgress(const std::filesystem::path& source, const std::filesystem::path& destination,
                                Progress& progress)
{
    return FileCopy::copy(source, destination, progress);
}

}  // namespace zt
