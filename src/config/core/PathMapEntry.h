#pragma once
// One line of the path map: a Windows drive or share prefix and the folder of this
// computer that holds what it names.

#include <string>

namespace zt {

struct PathMapEntry {
    std::string windowsPrefix;  // "C:\Zarvel", "D:\", "\\SERVER\Share\Sub" as written
    std::string localFolder;    // an absolute folder of this computer

    bool operator==(const PathMapEntry&) const = default;
};

}  // namespace zt
