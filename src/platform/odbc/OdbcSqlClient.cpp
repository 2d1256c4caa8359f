#include "platform/odbc/OdbcSqlClient.h"

#include "platform/odbc/AdoConnectionString.h"
#include "platform/odbc/OdbcCancelRegistry.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcConnectionLost.h"
#include "platform/odbc/OdbcDiagnostics.h"
#include "platform/odbc/OdbcHandle.h"
#include "platform/odbc/OdbcStatement.h"

#include <sql.h>
#include <sqlext.h>

#include <map>
#include <mutex>

namespace zt {

using odbc::OdbcConnection;
using odbc::OdbcStatement;

namespace {

void setAutocommit(SQLHDBC connection, SQLULEN mode)
{
    SQLRETURN rc =
        SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(mode), SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(rc))
        throw SqlError(odbc::OdbcDiagnostics::read(SQL_HANDLE_DBC, connection)
                           .message("The driver could not change the transaction mode"));
}

// Manual commit for the lifetime of the object: a transaction not committed by then is
// rolled back, and autocommit is switched on again either way.
class ManualCommit {
public:
    explicit ManualCommit(SQLHDBC connection) : connection_(connection)
    {
        setAutocommit(connection_, SQL_AUTOCOMMIT_OFF);
    }
    ~ManualCommit()
    {
        if (!committed_)
            SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
        SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                          SQL_IS_UINTEGER);
    }
    ManualCommit(const ManualCommit&) = delete;
    ManualCommit& operator=(const ManualCommit&) = delete;

    void commit()
    {
        if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_COMMIT)))
            throw SqlError(odbc::OdbcDiagnostics::read(SQL_HANDLE_DBC, connection_)
                               .message("The server did not commit the transaction"));
        committed_ = true;
    }

private:
    SQLHDBC connection_;
    bool committed_ = false;
};

}  // namespace

class OdbcSqlClient::Impl {
public:
    explicit Impl(OdbcSqlClientOptions options) : options_(std::move(options))
    {
        SQLHENV handle = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)))
            throw SqlError("The ODBC driver manager could not be initialised");
        environment_ = odbc::OdbcHandle(SQL_HANDLE_ENV, handle);
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }

    ~Impl()
    {
        connections_.clear();  // before the environment they were allocated in
    }

    // Runs the statement on the connection for the string and hands it to work, which
    // reads the results. Reconnects once when a kept connection turned out to be dead.
    template <typename Work>
    auto run(const std::string& connectionString, const std::string& text, const SqlOptions& options, Work work)
    {
        OdbcConnection& connection = connectionFor(connectionString);
        std::lock_guard lock(connection.mutex());
        for (int attempt = 1;; ++attempt) {
            bool justOpened = connection.ensureOpen();
            try {
                OdbcStatement statement(connection.handle(), cancelRegistry_, options.timeout);
                statement.execute(text);
                return work(statement);
            } catch (const odbc::OdbcConnectionLost& lost) {
                connection.close();
                if (justOpened || !lost.beforeAnyResult() || attempt > 1)
                    throw SqlError(lost.what());
            }
        }
    }

    void runInTransaction(const std::string& connectionString, const std::vector<std::string>& texts,
                          const SqlOptions& options)
    {
        OdbcConnection& connection = connectionFor(connectionString);
        std::lock_guard lock(connection.mutex());
        connection.ensureOpen();
        try {
            ManualCommit transaction(connection.handle());
            for (const auto& text : texts) {
                OdbcStatement statement(connection.handle(), cancelRegistry_, options.timeout);
                statement.execute(text);
                statement.lastRowCount();
            }
            transaction.commit();
        } catch (const odbc::OdbcConnectionLost& lost) {
            connection.close();
            throw SqlError(lost.what());
        }
    }

    void cancel() { cancelRegistry_.cancelAll(); }

private:
    OdbcConnection& connectionFor(const std::string& connectionString)
    {
        std::lock_guard lock(connectionsMutex_);
        auto found = connections_.find(connectionString);
        if (found != connections_.end())
            return *found->second;
        std::string odbcString = AdoConnectionString(connectionString).toOdbc(options_.driver);
        auto connection = std::make_unique<OdbcConnection>(environment_.get(), std::move(odbcString),
                                                           options_.loginTimeout);
        return *connections_.emplace(connectionString, std::move(connection)).first->second;
    }

    OdbcSqlClientOptions options_;
    odbc::OdbcHandle environment_;
    odbc::OdbcCancelRegistry cancelRegistry_;
    std::mutex connectionsMutex_;
    std::map<std::string, std::unique_ptr<OdbcConnection>> connections_;
};

OdbcSqlClient::OdbcSqlClient(OdbcSqlClientOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

OdbcSqlClient::~OdbcSqlClient() = default;

SqlResult OdbcSqlClient::open(const std::string& connectionString, const std::string& statement,
                              const SqlOptions& options)
{
    return impl_->run(connectionString, statement, options,
                      [](OdbcStatement& running) { return running.firstRowSet(); });
}

std::int64_t OdbcSqlClient::execute(const std::string& connectionString, const std::string& statement,
                                    const SqlOptions& options)
{
    return impl_->run(connectionString, statement, options,
                      [](OdbcStatement& running) { return running.lastRowCount(); });
}

void OdbcSqlClient::executeInTransaction(const std::string& connectionString,
                                         const std::vector<std::string>& statements, const SqlOptions& options)
{
    impl_->runInTransaction(connectionString, statements, options);
}

void OdbcSqlClient::cancel()
{
    impl_->cancel();
}

}  // namespace zt
