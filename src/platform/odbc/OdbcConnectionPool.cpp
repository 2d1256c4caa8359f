/*
 * Keeps idle connections in one stack per ADO string, keyed by the exact text, so strings that
 * differ only in spacing or key case get separate stacks.
 */
#include "platform/odbc/OdbcConnectionPool.h"

#include "platform/odbc/AdoConnectionString.h"

namespace zt::odbc {

OdbcConnectionPool::OdbcConnectionPool(std::shared_ptr<OdbcHandle> environment, std::string driver,
                                       std::chrono::seconds loginTimeout)
    : environment_(std::move(environment)), driver_(std::move(driver)), loginTimeout_(loginTimeout)
{
}

OdbcConnectionPool::~OdbcConnectionPool() = default;

std::shared_ptr<OdbcConnection> OdbcConnectionPool::take(const std::string& connectionString)
{
    {
        std::lock_guard lock(mutex_);
        auto found = idle_.find(connectionString);
        if (found != idle_.end() && !found->second.empty()) {
            // The connection returned most recently goes out first.
            auto connection = std::move(found->second.back());
            found->second.pop_back();
            return connection;
        }
    }
    // Done outside the lock; the connection comes back unopened, and its first ensureOpen logs in.
    std::string odbcString = AdoConnectionString(connectionString).toOdbc(driver_);
    return std::make_shared<OdbcConnection>(environment_, std::move(odbcString), loginTimeout_);
}

void OdbcConnectionPool::giveBack(const std::string& connectionString, std::shared_ptr<OdbcConnection> connection)
{
    // A closed connection is dropped and freed along with its last owner.
    if (!connection->isOpen())
        return;
    std::lock_guard lock(mutex_);
    idle_[connectionString].push_back(std::move(connection));
}

}  // namespace zt::odbc
