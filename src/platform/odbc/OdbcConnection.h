#pragma once
// One ODBC connection for one connection string, opened on first use and kept open.
// Internal to the ODBC adapter; the owner serialises its use through mutex().

#include "platform/odbc/OdbcHandle.h"

#include <sql.h>

#include <chrono>
#include <mutex>
#include <string>

namespace zt::odbc {

class OdbcConnection {
public:
    OdbcConnection(SQLHENV environment, std::string odbcConnectionString, std::chrono::seconds loginTimeout);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    std::mutex& mutex() { return mutex_; }

    // Connects when closed or when the driver already knows the link is dead; returns true
    // when it connected now. Throws SqlError with the driver's text when the login fails.
    bool ensureOpen();
    void close();
    SQLHDBC handle() const { return connection_.get(); }

private:
    bool isOpenAndAlive() const;
    void open();

    SQLHENV environment_;
    std::string odbcConnectionString_;  // holds the password: never put it into a message
    std::chrono::seconds loginTimeout_;
    OdbcHandle connection_;
    bool connected_ = false;
    std::mutex mutex_;
};

}  // namespace zt::odbc
