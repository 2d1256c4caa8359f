#pragma once
// One call of the ODBC client (a statement or a transaction), run on a driver thread of its
// own while the calling thread waits. Internal to the ODBC adapter.
//
// A driver call blocked on a silent server cannot be interrupted from outside, so the
// caller does not run it itself: on cancel it waits a short grace period for the driver to
// give up, and when the driver does not, the caller returns with SqlCancelled and leaves the
// driver thread to end on its own. That thread then closes the connection (it is never used
// again) instead of handing it back.

#include <sql.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace zt::odbc {

class OdbcCall {
public:
    // Runs on the driver thread once the work has ended; `abandoned` when the caller had
    // already left, so the connection must be closed rather than reused.
    using Release = std::function<void(bool abandoned)>;

    // Runs work on a new thread and waits for it; rethrows what work threw. Throws
    // SqlCancelled when a cancel was requested and work had not ended `grace` later.
    static void run(const std::shared_ptr<OdbcCall>& call, std::function<void()> work, Release release,
                    std::chrono::milliseconds grace);

    // Any thread: marks the call cancelled, asks the driver to stop the statement attached
    // now (if any) and wakes the waiting caller. Never waits for the server.
    void requestCancel();
    bool cancelRequested() const;
    // Driver thread, before each step that talks to the server.
    void throwIfCancelled() const;

    // Driver thread: the statement a cancel reaches. Detach before freeing the handle;
    // detaching waits for a cancel in progress, so SQLCancel never sees a freed handle.
    void attach(SQLHSTMT statement);
    void detach();

private:
    bool waitAsCaller(std::chrono::milliseconds grace);
    void finishOnDriverThread(std::exception_ptr failure, const Release& release);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    SQLHSTMT statement_ = SQL_NULL_HSTMT;
    bool cancelRequested_ = false;
    bool releasing_ = false;  // the driver thread has ended the work and hands the connection back
    bool finished_ = false;
    bool abandoned_ = false;
    std::exception_ptr failure_;
};

}  // namespace zt::odbc
