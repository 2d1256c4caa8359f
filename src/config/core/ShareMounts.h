#pragma once
// The network shares mounted on this computer, as path-map entries: every cifs or smb3
// mount of "//server/share" maps "\\server\share" to its mount point, with no setting.
// The table is read once and again on refresh(); calls may come from any thread.

#include <mutex>
#include <string>
#include <vector>

#include "config/core/PathMapEntry.h"

namespace zt {

class MountTable;

class ShareMounts {
public:
    explicit ShareMounts(const MountTable& table);

    // The share mounts of a mountinfo text, in its order. Other file systems, lines that
    // are not mountinfo lines and sources that are not "//server/share…" are left out;
    // octal escapes ("\040" for a blank) are decoded.
    static std::vector<PathMapEntry> parse(const std::string& mountinfo);
    // The field as the kernel escaped it, decoded.
    static std::string unescape(const std::string& field);

    void refresh();
    std::vector<PathMapEntry> current() const;

private:
    const MountTable& table_;
    mutable std::mutex mutex_;
    std::vector<PathMapEntry> mounts_;
};

}  // namespace zt
