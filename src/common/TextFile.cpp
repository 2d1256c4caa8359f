#include "common/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/TextCodec.h"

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

std::vector<std::string> TextFile::readLines(const std::filesystem::path& path, std::size_t maxLines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::system_error(errno ? errno : ENOENT, std::generic_category(), "Cannot open " + path.string());
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        throw std::system_error(errno ? errno : EIO, std::generic_category(), "Cannot read " + path.string());
    std::vector<std::string> lines = splitLines(buffer.str(), maxLines);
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
