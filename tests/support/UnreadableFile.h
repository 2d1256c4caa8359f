#pragma once
// Files the program finds but may not read. Tests often run as root, whose rights read
// any file; while an OrdinaryFileAccess lives, the calling thread's file access is checked
// as for an ordinary user (the file-system user id; other threads are not affected).

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace zt::test {

class OrdinaryFileAccess {
public:
    static constexpr uid_t Nobody = 65534;
    OrdinaryFileAccess() : active_(geteuid() == 0)
    {
        if (active_)
            setfsuid(Nobody);
    }
    ~OrdinaryFileAccess()
    {
        if (active_)
            setfsuid(0);
    }
    OrdinaryFileAccess(const OrdinaryFileAccess&) = delete;
    OrdinaryFileAccess& operator=(const OrdinaryFileAccess&) = delete;

private:
    bool active_;
};

// Takes every right from the file and lets everybody look into the folders from top down
// to the file's own, so that the file is found but cannot be opened (under OrdinaryFileAccess).
inline void makeUnreadable(const std::filesystem::path& file, const std::filesystem::path& top)
{
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms::none);
    const auto lookInto = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    for (auto folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        fs::permissions(folder, lookInto);
        if (folder == top || folder == folder.parent_path())
            break;
    }
}

}  // namespace zt::test
