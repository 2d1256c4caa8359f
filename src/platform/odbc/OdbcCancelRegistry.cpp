#include "platform/odbc/OdbcCancelRegistry.h"

#include <algorithm>

namespace zt::odbc {

void OdbcCancelRegistry::add(RunningStatement& statement)
{
    std::lock_guard lock(mutex_);
    running_.push_back(&statement);
}

void OdbcCancelRegistry::remove(RunningStatement& statement)
{
    std::lock_guard lock(mutex_);
    running_.erase(std::remove(running_.begin(), running_.end(), &statement), running_.end());
}

void OdbcCancelRegistry::cancelAll()
{
    std::lock_guard lock(mutex_);
    for (RunningStatement* statement : running_) {
        statement->cancelRequested = true;
        SQLCancel(statement->handle);
    }
}

}  // namespace zt::odbc
