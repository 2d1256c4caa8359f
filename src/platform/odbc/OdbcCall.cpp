/*
 * Runs each ODBC call on a thread of its own while the caller waits, with a handshake under one
 * mutex. After a cancel, either the driver thread starts handing the connection back and the
 * caller waits for it to finish, or the grace period runs out and the caller marks the call
 * abandoned and leaves. The driver thread reads that mark under the same lock, so exactly one of
 * the two happens and the release callback learns which.
 */
#include "platform/odbc/OdbcCall.h"

#include "platform/SqlClient.h"

#include <sqlext.h>

#include <system_error>
#include <thread>

namespace zt::odbc {

void OdbcCall::run(const std::shared_ptr<OdbcCall>& call, std::function<void()> work, Release release,
                   std::chrono::milliseconds grace)
{
    std::thread driver;
    try {
        // The lambda holds its own copy of call, so the object outlives the caller's frame when
        // the thread is detached.
        driver = std::thread([call, work = std::move(work), release = std::move(release)] {
            std::exception_ptr failure;
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            call->finishOnDriverThread(failure, release);
        });
    } catch (const std::system_error& error) {
        throw SqlError(std::string("Cannot start a thread for the statement: ") + error.what());
    }
    if (!call->waitAsCaller(grace)) {
        driver.detach();
        throw SqlCancelled("The statement was cancelled; the server did not answer the cancel, so its connection "
                           "was closed");
    }
    // Needed even after finished_ is set, because the thread may still be returning from its
    // lambda; without it the std::thread destructor would terminate the program.
    driver.join();
    if (call->failure_)
        std::rethrow_exception(call->failure_);
}

// Waits for the work; after a cancel request only `grace` longer. False: the caller leaves.
bool OdbcCall::waitAsCaller(std::chrono::milliseconds grace)
{
    std::unique_lock lock(mutex_);
    // Example with a 2000 ms grace: with no cancel, this wait ends on finished_ and the next two
    // return at once. A cancel at any time starts the 2000 ms window, which ends early if the
    // driver begins releasing.
    changed_.wait(lock, [this] { return finished_ || cancelRequested_; });
    if (!changed_.wait_for(lock, grace, [this] { return finished_ || releasing_; })) {
        abandoned_ = true;
        return false;
    }
    changed_.wait(lock, [this] { return finished_; });
    return true;
}

void OdbcCall::finishOnDriverThread(std::exception_ptr failure, const Release& release)
{
    bool abandoned = false;
    {
        std::lock_guard lock(mutex_);
        abandoned = abandoned_;
        // From here a caller still waiting can no longer abandon: releasing_ ends its grace wait.
        releasing_ = !abandoned;
        changed_.notify_all();
    }
    try {
        release(abandoned);
    } catch (...) {
        // An error from release surfaces only when work itself succeeded.
        if (!failure)
            failure = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    failure_ = failure;
    finished_ = true;
    changed_.notify_all();
}

void OdbcCall::requestCancel()
{
    std::lock_guard lock(mutex_);
    cancelRequested_ = true;
    if (statement_ != SQL_NULL_HSTMT)
        SQLCancel(statement_);
    changed_.notify_all();
}

bool OdbcCall::cancelRequested() const
{
    std::lock_guard lock(mutex_);
    return cancelRequested_;
}

void OdbcCall::throwIfCancelled() const
{
    if (cancelRequested())
        throw SqlCancelled("The statement was cancelled");
}

void OdbcCall::attach(SQLHSTMT statement)
{
    std::lock_guard lock(mutex_);
    statement_ = statement;
}

void OdbcCall::detach()
{
    std::lock_guard lock(mutex_);
    statement_ = SQL_NULL_HSTMT;
}

}  // namespace zt::odbc
