/*
 * Keeps each line given to addLine in arrival order under a mutex, so lines may come from other
 * threads while a test reads copies of them.
 */
#pragma once
// A log pane that keeps every line, for assertions.

#include <mutex>
#include <string>
#include <vector>

#include "platform/LogSink.h"

namespace zt::test {

class RecordingLogSink : public LogSink {
public:
    void addLine(const std::string& line) override
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    // Returns a copy, so the caller can go through it while more lines are added.
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Compares whole lines exactly, not substrings.
    bool contains(const std::string& line) const
    {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_)
            if (l == line)
                return true;
        return false;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace zt::test
