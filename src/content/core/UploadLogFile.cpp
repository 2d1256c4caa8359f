/*
 * Loads the upload log whole and cuts it into complete lines. read opens the file and passes its
 * bytes to split, and split keeps a last line that has no line end apart from the complete lines.
 */
#include "content/core/UploadLogFile.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zt {

UploadLogContent UploadLogFile::read(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::system_error(errno ? errno : ENOENT, std::generic_category(), path.string());
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw std::system_error(EIO, std::generic_category(), path.string());
    return split(bytes);
}

UploadLogContent UploadLogFile::split(const std::string& bytes)
{
    UploadLogContent content;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto end = bytes.find('\n', start);
        if (end == std::string::npos) {
            content.unfinishedLast = true;
            content.unfinished = bytes.substr(start);
            break;
        }
        std::size_t length = end - start;
        // Only a CR right before the LF is dropped: "a\r\nb\n" gives "a" and "b", while a CR
        // anywhere else stays in the line.
        if (length > 0 && bytes[end - 1] == '\r')
            --length;
        content.lines.push_back(bytes.substr(start, length));
        start = end + 1;
    }
    return content;
}

}  // namespace zt
