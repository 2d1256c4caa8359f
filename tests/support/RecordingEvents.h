#pragma once
// An event log that keeps the texts it was given (Sendlog), for assertions. Modules may
// record from worker threads.

#include <mutex>
#include <string>
#include <vector>

#include "config/core/EventRecorder.h"

namespace zt::test {

class RecordingEvents : public EventRecorder {
public:
    void sendlog(const std::string& text) override
    {
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
    }
    std::vector<std::string> texts() const
    {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        texts_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
};

}  // namespace zt::test
