#include "platform/sqlite/SqliteSqlClient.h"

#include "platform/odbc/AdoConnectionString.h"
#include "platform/sqlite/SqliteConnection.h"

#include <map>
#include <mutex>

namespace zt {

using sqlite::SqliteConnection;

class SqliteSqlClient::Impl {
public:
    explicit Impl(std::filesystem::path baseDirectory) : baseDirectory_(std::move(baseDirectory)) {}

    // Opens the file on first use; a failed open is not kept, so a later call tries again.
    // Shared with the call that uses it, so releasing the connections never pulls one
    // from under a running call.
    std::shared_ptr<SqliteConnection> connectionFor(const std::string& connectionString)
    {
        std::filesystem::path file = resolved(databaseFile(connectionString));
        std::lock_guard lock(connectionsMutex_);
        auto found = connections_.find(file);
        if (found != connections_.end())
            return found->second;
        auto connection = std::make_shared<SqliteConnection>(file);
        return connections_.emplace(file, std::move(connection)).first->second;
    }

    // Forgets every connection; each closes when the call using it (if any) has ended,
    // which this waits for.
    void releaseAll()
    {
        std::map<std::filesystem::path, std::shared_ptr<SqliteConnection>> released;
        {
            std::lock_guard lock(connectionsMutex_);
            released.swap(connections_);
        }
        for (auto& [file, connection] : released)
            std::lock_guard running(connection->mutex());
    }

    void interruptAll()
    {
        std::lock_guard lock(connectionsMutex_);
        for (auto& [file, connection] : connections_)
            connection->interrupt();
    }

private:
    std::filesystem::path resolved(const std::filesystem::path& file) const
    {
        std::filesystem::path full = file.is_absolute() || baseDirectory_.empty() ? file : baseDirectory_ / file;
        std::error_code error;
        std::filesystem::path canonical = std::filesystem::weakly_canonical(full, error);
        return error ? std::filesystem::absolute(full).lexically_normal() : canonical;
    }

    std::filesystem::path baseDirectory_;
    std::mutex connectionsMutex_;
    std::map<std::filesystem::path, std::shared_ptr<SqliteConnection>> connections_;
};

SqliteSqlClient::SqliteSqlClient(std::filesystem::path baseDirectory)
    : impl_(std::make_unique<Impl>(std::move(baseDirectory)))
{
}

SqliteSqlClient::~SqliteSqlClient() = default;

SqlResult SqliteSqlClient::open(const std::string& connectionString, const std::string& statement,
                                const SqlOptions& /*options: SQLite waits only for locks, up to the busy time-out*/)
{
    const auto connection = impl_->connectionFor(connectionString);
    std::lock_guard lock(connection->mutex());
    return connection->run(statement);
}

std::int64_t SqliteSqlClient::execute(const std::string& connectionString, const std::string& statement,
                                      const SqlOptions& /*options*/)
{
    const auto connection = impl_->connectionFor(connectionString);
    std::lock_guard lock(connection->mutex());
    return connection->run(statement).rowsAffected;
}

void SqliteSqlClient::cancel()
{
    impl_->interruptAll();
}

void SqliteSqlClient::releaseConnections()
{
    impl_->releaseAll();
}

void SqliteSqlClient::executeInTransaction(const std::string& connectionString,
                                           const std::vector<std::string>& statements, const SqlOptions& /*options*/)
{
    const auto connection = impl_->connectionFor(connectionString);
    std::lock_guard lock(connection->mutex());
    connection->runInTransaction(statements);
}

// "Data Source=<path>" of an ADO string (Jet style), or else the whole text as a path.
std::filesystem::path SqliteSqlClient::databaseFile(const std::string& connectionString)
{
    if (connectionString.find_first_not_of(" \t") == std::string::npos)
        throw SqlError("The local database connection string is empty");
    if (connectionString.find('=') == std::string::npos)
        return connectionString;
    std::optional<std::string> dataSource;
    try {
        dataSource = AdoConnectionString(connectionString).dataSource();
    } catch (const SqlError&) {
        // not an ADO string after all: a path that happens to contain '='
    }
    if (dataSource)
        return *dataSource;
    if (connectionString.find(';') != std::string::npos)
        throw SqlError("The local database connection string names no file (Data Source is missing)");
    return connectionString;
}

}  // namespace zt
