/*
 * Tracks the calls running on one client so that cancelAll reaches each of them; add, remove and
 * the snapshot taken for cancelling share one mutex.
 */
#include "platform/odbc/OdbcCancelRegistry.h"

#include <algorithm>

namespace zt::odbc {

void OdbcCancelRegistry::add(const std::shared_ptr<OdbcCall>& call)
{
    std::lock_guard lock(mutex_);
    running_.push_back(call);
}

void OdbcCancelRegistry::remove(const std::shared_ptr<OdbcCall>& call)
{
    std::lock_guard lock(mutex_);
    running_.erase(std::remove(running_.begin(), running_.end(), call), running_.end());
}

void OdbcCancelRegistry::cancelAll()
{
    std::vector<std::shared_ptr<OdbcCall>> running;
    {
        std::lock_guard lock(mutex_);
        // The copy keeps each call alive while it is being cancelled.
        running = running_;
    }
    for (const auto& call : running)
        call->requestCancel();
}

}  // namespace zt::odbc
