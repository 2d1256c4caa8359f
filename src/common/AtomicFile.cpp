/*
 * Writes a whole file by putting the bytes into a new temporary file in the target's folder and
 * renaming it over the target, so the name shows either the old contents or all of the new ones.
 * write and writeReplaceable differ only in whether writeFile calls fsync before the rename. Any
 * failure after the temporary file exists unlinks it before throwing a std::system_error that
 * names the target.
 */
#include "common/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/TemporaryName.h"

namespace zt {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const char* what)
{
    // errno is read here, so callers must still hold the failing call's error; the cleanup paths
    // below save and restore it around close and unlink.
    throw std::system_error(errno, std::generic_category(), std::string(what) + " " + path.string());
}

}  // namespace

void AtomicFile::write(const std::filesystem::path& path, std::string_view bytes, mode_t mode)
{
    writeFile(path, bytes, mode, true);
}

void AtomicFile::writeReplaceable(const std::filesystem::path& path, std::string_view bytes, mode_t mode)
{
    writeFile(path, bytes, mode, false);
}

void AtomicFile::writeFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode, bool durable)
{
    // A bare name such as "out.txt" has no parent; "." keeps the temporary file on the target's
    // file system, where rename can replace the target.
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    TemporaryName::removeStaleOnce(folder);
    std::string pattern = TemporaryName::pattern(folder);
    // mkostemp fills in the pattern in place, so pattern then holds the real name used by the
    // unlink and rename below.
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        fail(path, "Cannot create a temporary file for");
    auto cleanup = [&](const char* what) {
        int saved = errno;
        close(fd);
        unlink(pattern.c_str());
        errno = saved;
        fail(path, what);
    };
    const char* data = bytes.data();
    size_t left = bytes.size();
    // A write may store fewer bytes than asked; the loop goes on from the rest, and EINTR retries
    // the same chunk.
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            cleanup("Cannot write");
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (fchmod(fd, mode) != 0)
        cleanup("Cannot set the mode of");
    if (durable && fsync(fd) != 0)
        cleanup("Cannot flush");
    // close can report a deferred write error, so it is checked before the file takes the target's
    // name; the descriptor is already gone, hence no cleanup lambda.
    if (close(fd) != 0) {
        int saved = errno;
        unlink(pattern.c_str());
        errno = saved;
        fail(path, "Cannot close");
    }
    if (rename(pattern.c_str(), path.c_str()) != 0) {
        int saved = errno;
        unlink(pattern.c_str());
        errno = saved;
        fail(path, "Cannot replace");
    }
}

}  // namespace zt
