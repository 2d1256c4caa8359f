/*
 * Owns one ODBC connection handle and its login state. ensureOpen reconnects only when the handle
 * is closed or the driver has flagged it dead. open allocates a fresh handle from the shared
 * environment and logs in with the wide call, and close disconnects and frees it, so the next
 * ensureOpen starts again.
 */
#include "platform/odbc/OdbcConnection.h"

#include "platform/SqlClient.h"
#include "platform/SqlConnectionError.h"
#include "platform/odbc/OdbcDiagnostics.h"
#include "platform/odbc/OdbcWideText.h"

#include <sqlext.h>

namespace zt::odbc {

// The char16_t buffers below are handed to the driver as SQLWCHAR, which relies on the two having
// equal sizes.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the wide ODBC calls take UTF-16");

OdbcConnection::OdbcConnection(std::shared_ptr<OdbcHandle> environment, std::string odbcConnectionString,
                               std::chrono::seconds loginTimeout)
    : environment_(std::move(environment)), odbcConnectionString_(std::move(odbcConnectionString)), loginTimeout_(loginTimeout)
{
}

OdbcConnection::~OdbcConnection()
{
    close();
}

bool OdbcConnection::ensureOpen()
{
    if (isOpenAndAlive())
        return false;
    // A dead handle is disconnected and freed before a new one is allocated.
    close();
    open();
    return true;
}

void OdbcConnection::close()
{
    // Calling close on a closed connection does nothing: there is no disconnect, and resetting an
    // empty handle frees nothing.
    if (connected_)
        SQLDisconnect(connection_.get());
    connected_ = false;
    connection_.reset();
}

bool OdbcConnection::isOpenAndAlive() const
{
    return connected_ && !driverKnowsDead(connection_.get());
}

bool OdbcConnection::driverKnowsDead(SQLHDBC connection)
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    // A failed attribute query counts as alive.
    return SQL_SUCCEEDED(SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

void OdbcConnection::open()
{
    SQLHDBC handle = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_->get(), &handle)))
        throw SqlError(OdbcDiagnostics::read(SQL_HANDLE_ENV, environment_->get())
                           .message("The ODBC driver manager could not allocate a connection"));
    connection_ = OdbcHandle(SQL_HANDLE_DBC, handle);

    auto seconds = static_cast<SQLULEN>(loginTimeout_.count());
    // ODBC passes integer attributes in the pointer argument itself.
    SQLSetConnectAttr(handle, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), SQL_IS_UINTEGER);

    // The wide call: the narrow one hands the text to the driver in its client character set,
    // which does not cover the login fields, so a Cyrillic user name, password or database
    // would reach the server mangled.
    std::u16string text = utf8ToUtf16(odbcConnectionString_, "connection string");
    SQLRETURN rc = SQLDriverConnectW(handle, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                                     static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // The diagnostics live on the handle, so they are read before reset frees it.
        std::string message = OdbcDiagnostics::read(SQL_HANDLE_DBC, handle).message("Cannot connect to the server");
        connection_.reset();
        throw SqlConnectionError(message);
    }
    connected_ = true;
}

}  // namespace zt::odbc
