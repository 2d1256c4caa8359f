#pragma once
// The client's open connections, kept for reuse per connection string. Each call takes a
// connection for its own use and hands it back when it ended cleanly, so calls never wait
// for one another: a second call while the first still runs gets a connection of its own.
// Internal to the ODBC adapter.

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcHandle.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zt::odbc {

class OdbcConnectionPool {
public:
    OdbcConnectionPool(std::shared_ptr<OdbcHandle> environment, std::string driver, std::chrono::seconds loginTimeout);
    ~OdbcConnectionPool();
    OdbcConnectionPool(const OdbcConnectionPool&) = delete;
    OdbcConnectionPool& operator=(const OdbcConnectionPool&) = delete;

    // An idle connection for the ADO connection string, or a new one not yet opened.
    // Throws SqlError when the string cannot be translated.
    std::shared_ptr<OdbcConnection> take(const std::string& connectionString);
    // Keeps the connection for the next call when it is still open; closes it otherwise.
    void giveBack(const std::string& connectionString, std::shared_ptr<OdbcConnection> connection);

private:
    std::shared_ptr<OdbcHandle> environment_;
    std::string driver_;
    std::chrono::seconds loginTimeout_;
    std::mutex mutex_;
    std::map<std::string, std::vector<std::shared_ptr<OdbcConnection>>> idle_;
};

}  // namespace zt::odbc
