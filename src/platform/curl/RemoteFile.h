#pragma once
// What identifies a remote file whose partial data is kept for resuming: the address
// (server, port and path), the size and a version (an HTTP ETag or Last-Modified, the FTP
// modification time). Partial data continues only a file identified the same way.

#include <cstdint>
#include <string>

namespace zt {

struct RemoteFile {
    std::string address;
    std::int64_t size = -1;
    std::string version;

    // Known well enough to continue from: a size and a version.
    bool identified() const { return size >= 0 && !version.empty(); }
    // One line per part; parse(text()) gives the same file.
    std::string text() const;
    static RemoteFile parse(const std::string& text);

    bool operator==(const RemoteFile& other) const = default;
};

}  // namespace zt
