#pragma once
// A tiny tmpfs mounted over a folder of a test, for destinations that are full or read-only.
// Mounting needs the right to mount; without it the test using it is skipped.

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace zt::test {

class SmallFilesystem {
public:
    SmallFilesystem(const std::filesystem::path& folder, const std::string& size, bool readOnly) : folder_(folder)
    {
        std::filesystem::create_directories(folder_);
        const std::string options = "size=" + size + ",mode=0777";
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~SmallFilesystem()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace zt::test
