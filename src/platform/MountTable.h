#pragma once
// Port to the kernel's table of mounts, so the mounted network shares can be found (and
// tests can hand in a table of their own).

#include <string>

namespace zt {

class MountTable {
public:
    virtual ~MountTable() = default;
    // The text of the table in the /proc/<pid>/mountinfo format; empty when unreadable.
    virtual std::string text() const = 0;
};

// /proc/self/mountinfo of the running process.
class ProcMountTable : public MountTable {
public:
    std::string text() const override;
};

}  // namespace zt
