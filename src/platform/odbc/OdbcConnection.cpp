#include "platform/odbc/OdbcConnection.h"

#include "platform/SqlClient.h"
#include "platform/odbc/OdbcDiagnostics.h"

#include <sqlext.h>

namespace zt::odbc {

OdbcConnection::OdbcConnection(SQLHENV environment, std::string odbcConnectionString,
                               std::chrono::seconds loginTimeout)
    : environment_(environment), odbcConnectionString_(std::move(odbcConnectionString)), loginTimeout_(loginTimeout)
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
    close();
    open();
    return true;
}

void OdbcConnection::close()
{
    if (connected_)
        SQLDisconnect(connection_.get());
    connected_ = false;
    connection_.reset();
}

bool OdbcConnection::isOpenAndAlive() const
{
    if (!connected_)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    SQLRETURN rc = SQLGetConnectAttr(connection_.get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return !SQL_SUCCEEDED(rc) || dead != SQL_CD_TRUE;
}

void OdbcConnection::open()
{
    SQLHDBC handle = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &handle)))
        throw SqlError(OdbcDiagnostics::read(SQL_HANDLE_ENV, environment_)
                           .message("The ODBC driver manager could not allocate a connection"));
    connection_ = OdbcHandle(SQL_HANDLE_DBC, handle);

    auto seconds = static_cast<SQLULEN>(loginTimeout_.count());
    SQLSetConnectAttr(handle, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(seconds), SQL_IS_UINTEGER);

    auto* text = reinterpret_cast<SQLCHAR*>(odbcConnectionString_.data());
    SQLRETURN rc = SQLDriverConnect(handle, nullptr, text, SQL_NTS,
                                    nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        std::string message = OdbcDiagnostics::read(SQL_HANDLE_DBC, handle).message("Cannot connect to the server");
        connection_.reset();
        throw SqlError(message);
    }
    connected_ = true;
}

}  // namespace zt::odbc
