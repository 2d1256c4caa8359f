/*
 * Maps a path through the settings' path map, plus the currently mounted shares when shareMounts
 * is set. requireLocalPath turns an unmapped path into an exception carrying the mapping's problem
 * text.
 */
#include "config/core/AppContext.h"

#include <stdexcept>

#include "config/core/ShareMounts.h"

namespace zt {

PathMapping AppContext::localPath(const std::string& path) const
{
    return PathMap(settings.pathMap, shareMounts ? shareMounts->current() : std::vector<PathMapEntry>{}).map(path);
}

std::string AppContext::requireLocalPath(const std::string& path) const
{
    PathMapping mapping = localPath(path);
    if (!mapping.ok())
        throw std::runtime_error(mapping.problem());
    return mapping.path;
}

}  // namespace zt
