#include "platform/curl/PartialFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace zt {
namespace {

std::filesystem::path folderOf(const std::filesystem::path& target)
{
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

}  // namespace

std::filesystem::path PartialFile::resumableName(const std::filesystem::path& target)
{
    return folderOf(target) / ("." + target.filename().string() + ".part");
}

PartialFile::PartialFile(const std::filesystem::path& target, Kind kind) : target_(target), kind_(kind)
{
    if (kind == Kind::Resumable) {
        name_ = resumableName(target).string();
        fd_ = open(name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd_ < 0)
            fail("Cannot create a file in the folder of " + target.string(), errno);
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            close(fd_);
            fd_ = -1;
            throw std::runtime_error(target.string() + " is being downloaded by another transfer");
        }
        struct stat info{};
        if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
            fail("Cannot use " + name_, errno ? errno : EINVAL);
        size_ = info.st_size;
        if (lseek(fd_, 0, SEEK_END) < 0)
            fail("Cannot use " + name_, errno);
    } else {
        name_ = (folderOf(target) / ("." + target.filename().string() + ".part-XXXXXX")).string();
        fd_ = mkostemp(name_.data(), O_CLOEXEC);
        if (fd_ < 0)
            fail("Cannot create a file in the folder of " + target.string(), errno);
    }
}

PartialFile::~PartialFile()
{
    if (fd_ >= 0)
        close(fd_);
    const bool keep = finished_ || (kind_ == Kind::Resumable && size_ > 0);
    if (!keep)
        unlink(name_.c_str());
}

void PartialFile::fail(const std::string& what, int error) const
{
    throw std::runtime_error(what + ": " + std::strerror(error));
}

void PartialFile::restart()
{
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) < 0)
        fail("Cannot write " + name_, errno);
    size_ = 0;
}

std::size_t PartialFile::append(const char* data, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = write(fd_, data + done, count - done);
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
    if (expected >= 0 && size_ != expected) {
        const std::string message = "received " + std::to_string(size_) + " of " + std::to_string(expected) + " bytes";
        if (size_ > expected)
            discard();
        throw std::runtime_error(message);
    }
    int rc = close(fd_);
    fd_ = -1;
    if (rc != 0)
        fail("Cannot write " + target_.string(), errno);
    if (std::rename(name_.c_str(), target_.c_str()) != 0)
        fail("Cannot create " + target_.string(), errno);
    finished_ = true;
}

void PartialFile::discard()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    unlink(name_.c_str());
    size_ = 0;
    finished_ = true;
}

}  // namespace zt
