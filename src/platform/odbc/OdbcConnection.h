#pragma once
// One ODBC connection for one connection string, opened on first use and kept open.
// Internal to the ODBC adapter; one call at a time uses it (the pool hands it out).

#include "platform/odbc/OdbcHandle.h"

#include <sql.h>

#include <chrono>
#include <memory>
#include <string>

namespace zt::odbc {

class OdbcConnection {
public:
    OdbcConnection(std::shared_ptr<OdbcHandle> environment, std::string odbcConnectionString,
                   std::chrono::seconds loginTimeout);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // Connects when closed or when the driver already knows the link is dead (nothing has
    // been sent on it then); returns true when it connected now. Throws SqlError with the
    // driver's text when the login fails.
    bool ensureOpen();
    bool isOpen() const { return connected_; }
    void close();
    SQLHDBC handle() const { return connection_.get(); }

    // The driver has marked the link as gone (FreeTDS does so only once a read or write on it
    // failed; it does not look at the socket).
    static bool driverKnowsDead(SQLHDBC connection);

private:
    bool isOpenAndAlive() const;
    void open();

    std::shared_ptr<OdbcHandle> environment_;  // shared: a connection may outlive its client
    std::string odbcConnectionString_;  // holds the password: never put it into a message
    std::chrono::seconds loginTimeout_;
    OdbcHandle connection_;
    bool connected_ = false;
};

}  // namespace zt::odbc
