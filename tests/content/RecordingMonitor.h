/*
 * Records what a download reports, for tests to read back afterwards. Maximum, position and list
 * position are atomics where the last value wins, and every setPosition call is also counted.
 * Shown file names go into a list under a mutex, and files() returns a copy. stopRequested turns
 * true when a test sets stop or the count of positions exceeds stopAfter.
 */
#pragma once
// A download monitor that keeps what it was shown and can ask for Stop once a number of
// byte positions have been reported.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "content/core/DownloadMonitor.h"

namespace zt::test {

class RecordingMonitor : public DownloadMonitor {
public:
    explicit RecordingMonitor(int stopAfterPositions = 0) : stopAfter_(stopAfterPositions) {}

    void setMaximum(std::int64_t maximum) override { maximum_ = maximum; }
    void setPosition(std::int64_t position) override
    {
        position_ = position;
        ++positions_;
    }
    // With stopAfter 3, the fourth setPosition call makes this true. A stopAfter of 0 turns the
    // count off.
    bool stopRequested() const override { return stop || (stopAfter_ > 0 && positions_ > stopAfter_); }
    void showFile(const std::string& name) override
    {
        std::lock_guard lock(mutex_);
        files_.push_back(name);
    }
    void showListPosition(int index, int maximum) override
    {
        listIndex_ = index;
        listMaximum_ = maximum;
    }

    std::vector<std::string> files() const
    {
        std::lock_guard lock(mutex_);
        return files_;
    }
    std::int64_t maximum() const { return maximum_; }
    std::int64_t position() const { return position_; }
    int listIndex() const { return listIndex_; }
    int listMaximum() const { return listMaximum_; }

    std::atomic<bool> stop = false;

private:
    int stopAfter_;
    std::atomic<int> positions_ = 0;
    // -1 in these fields means the value was never reported.
    std::atomic<std::int64_t> maximum_ = -1, position_ = -1;
    std::atomic<int> listIndex_ = -1, listMaximum_ = -1;
    mutable std::mutex mutex_;
    std::vector<std::string> files_;
};

}  // namespace zt::test
