/*
 * Keeps the list of download lines behind a mutex, together with an optional callback set by
 * attach. replaceWithProducts rebuilds the lines and then calls the callback, while clear and add
 * change the list silently.
 */
#include "content/core/DownloadList.h"

#include "content/core/ProductFileName.h"

namespace zt {

void DownloadList::replaceWithProducts(const std::vector<std::string>& codes, bool start)
{
    // The callback is copied under the lock and called after the lock is released, so it can call
    // lines() or attach() without deadlocking on the non-recursive mutex.
    std::function<void(bool)> changed;
    {
        std::lock_guard lock(mutex_);
        lines_ = ProductFileName::listLines(codes);
        changed = changed_;
    }
    if (changed)
        changed(start);
}

void DownloadList::clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void DownloadList::add(const std::string& code)
{
    std::lock_guard lock(mutex_);
    // A code for which listLine returns an empty line adds nothing.
    const std::string line = ProductFileName::listLine(code);
    if (!line.empty())
        lines_.push_back(line);
}

std::vector<std::string> DownloadList::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

void DownloadList::attach(std::function<void(bool start)> changed)
{
    std::lock_guard lock(mutex_);
    changed_ = std::move(changed);
}

}  // namespace zt
