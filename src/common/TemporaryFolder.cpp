/*
 * Creates a uniquely named folder with mkdtemp and, on destruction, deletes it with everything
 * inside unless it was released.
 */
#include "common/TemporaryFolder.h"

#include <stdlib.h>

#include <string>

#include "common/TemporaryName.h"

namespace zt {

TemporaryFolder::TemporaryFolder(const std::filesystem::path& parent)
{
    std::string pattern = TemporaryName::pattern(parent);
    // mkdtemp fills in the XXXXXX in place. On failure path_ stays empty, so made() is false and
    // the destructor removes nothing.
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

}  // namespace zt
