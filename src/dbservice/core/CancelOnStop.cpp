/*
 * Starts a watcher thread at construction that checks the Stop flag under a mutex and cancels
 * through the SQL client while Stop stays set. The destructor raises the ending flag, wakes the
 * thread and joins it before the object goes.
 */
#include "dbservice/core/CancelOnStop.h"

#include <chrono>

#include "platform/Progress.h"
#include "platform/SqlClient.h"

namespace zt {

namespace {

constexpr auto Poll = std::chrono::milliseconds(40);
constexpr auto Repeat = std::chrono::milliseconds(250);

}  // namespace

// watcher_ is declared last, so the thread starts only after mutex_, ended_ and ending_ are
// constructed.
CancelOnStop::CancelOnStop(SqlClient& sql, const Progress& progress)
    : sql_(sql), progress_(progress), watcher_([this] { watch(); })
{
}

CancelOnStop::~CancelOnStop()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    ended_.notify_all();
    // The join must come before the members are destroyed, since the thread reads sql_, progress_
    // and ending_.
    watcher_.join();
}

void CancelOnStop::watch()
{
    std::unique_lock lock(mutex_);
    while (!ending_) {
        if (progress_.stopRequested()) {
            sql_.cancel();
            ended_.wait_for(lock, Repeat, [this] { return ending_; });
            continue;
        }
        ended_.wait_for(lock, Poll, [this] { return ending_; });
    }
}

}  // namespace zt
