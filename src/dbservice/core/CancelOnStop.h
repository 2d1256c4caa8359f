#pragma once
// Stop for work that waits on the SQL Server: while it lives, a watcher thread looks at the
// Stop flag every few tens of milliseconds and, once it is set, cancels the running
// statement through the SQL adapter (again every quarter second, so a statement that starts
// after the first cancel is reached too). A login to a silent server, a stalled BACKUP or
// RESTORE VERIFYONLY thus end within the adapter's grace period instead of their time-out.
// The adapter's cancel reaches every statement of that client.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zt {

class Progress;
class SqlClient;

class CancelOnStop {
public:
    CancelOnStop(SqlClient& sql, const Progress& progress);
    ~CancelOnStop();
    CancelOnStop(const CancelOnStop&) = delete;
    CancelOnStop& operator=(const CancelOnStop&) = delete;

private:
    void watch();

    SqlClient& sql_;
    const Progress& progress_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool ending_ = false;
    std::thread watcher_;
};

}  // namespace zt
