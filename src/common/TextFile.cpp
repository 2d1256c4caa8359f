#include "common/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/TextCodec.h"
#include "common/Utf8.h"

namespace zt {

std::vector<std::string> TextFile::splitLines(const std::string& bytes, std::size_t maxLines)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size() && (maxLines == 0 || lines.size() < maxLines)) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return lines;
}

namespace {

// The whole file; a folder or any other read failure throws with the system's reason
// (a stream would read a folder as an empty file).
std::string readBytes(const std::filesystem::path& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot open " + path.string());
    std::string bytes;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            throw std::system_error(error, std::generic_category(), "Cannot read " + path.string());
        }
        if (n == 0)
            break;
        bytes.append(block, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

}  // namespace

std::vector<std::string> TextFile::readLines(const std::filesystem::path& path, std::size_t maxLines)
{
    std::string bytes = readBytes(path);
    // Windows editors that save as UTF-8 put a byte-order mark first: such a file (when it
    // is valid UTF-8) is read as UTF-8, and the mark is never part of the first line.
    static const std::string Utf8Mark = "\xEF\xBB\xBF";
    const bool marked = bytes.starts_with(Utf8Mark);
    if (marked)
        bytes.erase(0, Utf8Mark.size());
    const bool utf8 = marked && Utf8::isValid(bytes);
    std::vector<std::string> lines = splitLines(bytes, maxLines);
    if (!utf8)
        for (auto& line : lines)
            line = TextCodec::cp1251ToUtf8(line);
    return lines;
}

void TextFile::writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines, mode_t mode)
{
    std::string bytes;
    for (const auto& line : lines) {
        bytes += TextCodec::utf8ToCp1251(line);
        bytes += "\r\n";
    }
    AtomicFile::write(path, bytes, mode);
}

void TextFile::appendLine(const std::filesystem::path& path, const std::string& line)
{
    std::string bytes = TextCodec::utf8ToCp1251(line) + "\r\n";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot open " + path.string());
    // One write with O_APPEND keeps concurrent appenders from interleaving inside a line.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    int saved = errno;
    close(fd);
    if (n != static_cast<ssize_t>(bytes.size()))
        throw std::system_error(n < 0 ? saved : EIO, std::generic_category(), "Cannot append to " + path.string());
}

}  // namespace zt
