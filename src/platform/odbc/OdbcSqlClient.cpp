/*
 * Implements the SQL client port on ODBC. Each open, execute or transaction takes a pooled
 * connection for its connection string and runs on a driver thread through OdbcCall while it is
 * registered for cancel. OdbcConnectionLost decides whether a statement may be retried: one lost
 * before sending is tried once more on a reopened connection, while one lost after sending, or a
 * link lost inside a transaction, ends in SqlOutcomeUnknown. Batches join their statements into
 * one text that is sent as a single statement.
 */
#include "platform/odbc/OdbcSqlClient.h"

#include "platform/SqlConnectionError.h"
#include "platform/odbc/OdbcCall.h"
#include "platform/odbc/OdbcCancelRegistry.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcConnectionPool.h"
#include "platform/odbc/OdbcConnectionLost.h"
#include "platform/odbc/OdbcDiagnostics.h"
#include "platform/odbc/OdbcHandle.h"
#include "platform/odbc/OdbcStatement.h"
#include "platform/SqlOutcomeUnknown.h"

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <optional>
#include <utility>

namespace zt {

using odbc::OdbcCall;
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
        // Also runs when a statement threw, so the open transaction is rolled back before the
        // caller's handler runs; autocommit is restored whether or not the commit succeeded.
        if (!committed_)
            SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_ROLLBACK);
        SQLSetConnectAttr(connection_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                          SQL_IS_UINTEGER);
    }
    ManualCommit(const ManualCommit&) = delete;
    ManualCommit& operator=(const ManualCommit&) = delete;

    // A commit whose answer was lost may have taken effect: that is said, not "not committed".
    void commit()
    {
        if (SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, connection_, SQL_COMMIT))) {
            committed_ = true;
            return;
        }
        const auto diagnostics = odbc::OdbcDiagnostics::read(SQL_HANDLE_DBC, connection_);
        const std::string message = diagnostics.message("The server did not commit the transaction");
        // Either sign of a gone link counts; statementSent is true because the commit request was
        // sent.
        if (diagnostics.isConnectionLost() || OdbcConnection::driverKnowsDead(connection_))
            throw odbc::OdbcConnectionLost(message, true);
        throw SqlError(message);
    }

private:
    SQLHDBC connection_;
    bool committed_ = false;
};

}  // namespace

// What a lost connection means for the caller once the statement had been sent.
std::string lostAfterSending(const std::string& driverText)
{
    return "The connection to the server was lost after the statement was sent; it was not sent again, so it "
           "may or may not have taken effect (" +
           driverText + ")";
}

class OdbcSqlClient::Impl {
public:
    explicit Impl(OdbcSqlClientOptions options) : options_(std::move(options))
    {
        SQLHENV handle = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)))
            throw SqlError("The ODBC driver manager could not be initialised");
        auto environment = std::make_shared<odbc::OdbcHandle>(SQL_HANDLE_ENV, handle);
        // The ODBC 3 version must be set before the pool allocates connection handles from this
        // environment.
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        pool_ = std::make_shared<odbc::OdbcConnectionPool>(std::move(environment), options_.driver,
                                                           options_.loginTimeout);
    }

private:
    // Runs work with a connection of its own for the string, on a driver thread (see
    // OdbcCall), and gives the connection back for reuse only when the caller still waited.
    template <typename Work>
    auto onDriverThread(const std::string& connectionString, Work work)
    {
        using Result = decltype(work(std::declval<OdbcConnection&>(), std::declval<OdbcCall&>()));
        // Taken before the call starts, so a translation error throws here on the caller's thread.
        std::shared_ptr<OdbcConnection> connection = pool_->take(connectionString);
        auto call = std::make_shared<OdbcCall>();
        // Shared, because an abandoned driver thread still writes here after this frame has
        // returned.
        auto result = std::make_shared<std::optional<Result>>();
        // Unregistered when this frame ends, whether by return or by throw.
        odbc::RegisteredCall registered(cancelRegistry_, call);
        OdbcCall::run(
            call, [connection, call, result, work] { *result = work(*connection, *call); },
            [pool = pool_, connectionString, connection](bool abandoned) {
                // Abandoned means the caller got SqlCancelled while the driver was still busy; the
                // connection's state is unknown, so it is closed instead of going back to the
                // pool.
                if (abandoned)
                    connection->close();
                else
                    pool->giveBack(connectionString, connection);
            },
            options_.cancelGrace);
        // Reached only when run returned normally, which means work ran to its end and set the
        // result.
        return std::move(**result);
    }

public:
    // Runs the statement and hands it to read, which reads the results. The statement is sent
    // at most once: a connection is reopened and the statement tried again only when the
    // connection failed before anything was sent on it.
    template <typename Read>
    auto run(const std::string& connectionString, const std::string& text, const SqlOptions& options, Read read)
    {
        return onDriverThread(connectionString, [text, options, read](OdbcConnection& connection, OdbcCall& call) {
            for (int attempt = 1;; ++attempt) {
                // Trace: a pooled open connection gives fresh false. If the link is lost before
                // sending, the connection is closed and attempt 2 reopens it with fresh true, and
                // a second loss throws SqlConnectionError. A connection opened on attempt 1 is not
                // retried, so there are at most two attempts.
                const bool fresh = connection.ensureOpen();
                // Checked after a login, which no cancel reaches because no statement is attached
                // yet.
                call.throwIfCancelled();
                try {
                    OdbcStatement statement(connection.handle(), call, options.timeout);
                    statement.execute(text);
                    return read(statement);
                } catch (const odbc::OdbcConnectionLost& lost) {
                    // Closed, so giveBack drops it unless the retry reopens it.
                    connection.close();
                    if (lost.statementSent())
                        throw SqlOutcomeUnknown(lostAfterSending(lost.what()));
                    if (fresh || attempt > 1)
                        throw SqlConnectionError(lost.what());
                }
            }
        });
    }

    // A transaction is never tried again: a link lost inside it takes the statements sent
    // before with the server's rollback.
    void runInTransaction(const std::string& connectionString, const std::vector<std::string>& texts,
                          const SqlOptions& options)
    {
        onDriverThread(connectionString, [texts, options](OdbcConnection& connection, OdbcCall& call) {
            connection.ensureOpen();
            call.throwIfCancelled();
            try {
                // Destroyed before the handler below runs, so a rollback is attempted before the
                // connection is closed. Other SqlErrors pass through after the rollback attempt,
                // with the connection still open and handed back for reuse.
                ManualCommit transaction(connection.handle());
                for (const auto& text : texts) {
                    OdbcStatement statement(connection.handle(), call, options.timeout);
                    statement.execute(text);
                    // The row count is read and dropped before the next statement is sent on the
                    // connection.
                    statement.lastRowCount();
                }
                transaction.commit();
            } catch (const odbc::OdbcConnectionLost& lost) {
                connection.close();
                throw SqlOutcomeUnknown(lostAfterSending(lost.what()));
            }
            // A placeholder result, because onDriverThread stores the result in std::optional,
            // which cannot hold void.
            return true;
        });
    }

    // Reaches every call running on this client, whatever its connection string.
    void cancel() { cancelRegistry_.cancelAll(); }

private:
    OdbcSqlClientOptions options_;
    std::shared_ptr<odbc::OdbcConnectionPool> pool_;
    odbc::OdbcCancelRegistry cancelRegistry_;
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

namespace {

std::string batchText(const std::vector<std::string>& statements)
{
    // Joined with CRLF, so three statements go out as one text of three lines sent as a single
    // statement.
    std::string text;
    for (const auto& statement : statements) {
        if (!text.empty())
            text += "\r\n";
        text += statement;
    }
    return text;
}

}  // namespace

std::vector<SqlResult> OdbcSqlClient::openBatch(const std::string& connectionString,
                                                const std::vector<std::string>& statements, const SqlOptions& options)
{
    // With no statements nothing is sent and no row sets are expected.
    if (statements.empty())
        return {};
    auto results = impl_->run(connectionString, batchText(statements), options,
                              [](OdbcStatement& running) { return running.allRowSets(); });
    // One row set is expected per statement: three statements answered with two row sets throw
    // SqlError, although the batch has already run.
    if (results.size() != statements.size())
        throw SqlError("The server answered a batch of " + std::to_string(statements.size()) + " queries with " +
                       std::to_string(results.size()) + " row sets");
    return results;
}

void OdbcSqlClient::executeBatchInTransaction(const std::string& connectionString,
                                              const std::vector<std::string>& statements, const SqlOptions& options)
{
    if (statements.empty())
        return;
    // The transaction gets one statement, and the joined text runs under one commit.
    impl_->runInTransaction(connectionString, {batchText(statements)}, options);
}

void OdbcSqlClient::cancel()
{
    impl_->cancel();
}

}  // namespace zt
