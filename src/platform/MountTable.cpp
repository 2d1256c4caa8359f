/*
 * Reads /proc/self/mountinfo whole into one string; a file that cannot be opened gives an empty
 * string.
 */
#include "platform/MountTable.h"

#include <fstream>
#include <sstream>

namespace zt {

std::string ProcMountTable::text() const
{
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zt
