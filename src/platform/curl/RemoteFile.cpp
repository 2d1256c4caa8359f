/*
 * Converts a RemoteFile to and from its identity text of three lines: address, size and version.
 * Any missing line or malformed size makes parse return a default RemoteFile.
 */
#include "platform/curl/RemoteFile.h"

#include <charconv>
#include <sstream>

namespace zt {

std::string RemoteFile::text() const
{
    return address + "\n" + std::to_string(size) + "\n" + version + "\n";
}

RemoteFile RemoteFile::parse(const std::string& text)
{
    std::istringstream in(text);
    RemoteFile file;
    std::string size;
    if (!std::getline(in, file.address) || !std::getline(in, size) || !std::getline(in, file.version))
        return {};
    const char* end = size.data() + size.size();
    // from_chars accepts a leading minus, so an unknown size of -1 round-trips.
    auto [stop, error] = std::from_chars(size.data(), end, file.size);
    if (error != std::errc() || stop != end)
        return {};
    return file;
}

}  // namespace zt
