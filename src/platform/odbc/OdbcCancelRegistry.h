#pragma once
// The statements a client is running right now, so that cancel() from another thread can
// reach them. A statement stays registered until just before its handle is freed, and
// unregistering waits for a cancel in progress, so SQLCancel never sees a freed handle.

#include <sql.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace zt::odbc {

struct RunningStatement {
    SQLHSTMT handle = SQL_NULL_HSTMT;
    std::atomic<bool> cancelRequested{false};
};

class OdbcCancelRegistry {
public:
    void add(RunningStatement& statement);
    void remove(RunningStatement& statement);
    // Marks every running statement as cancelled and asks its driver to stop it.
    void cancelAll();

private:
    std::mutex mutex_;
    std::vector<RunningStatement*> running_;
};

}  // namespace zt::odbc
