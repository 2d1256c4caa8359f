#include "config/core/AppContext.h"

#include "config/core/ShareMounts.h"

namespace zt {

PathMapping AppContext::localPath(const std::string& path) const
{
    return PathMap(settings.pathMap, shareMounts ? shareMounts->current() : std::vector<PathMapEntry>{}).map(path);
}

}  // namespace zt
