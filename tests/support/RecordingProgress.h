#pragma once
// Progress that records what it is told and can ask for Stop after a number of steps.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/Progress.h"

namespace zt::test {

class RecordingProgress : public Progress {
public:
    // Stop is requested once the position has been set this many times (0 = never).
    explicit RecordingProgress(int stopAfterSteps = 0) : stopAfter_(stopAfterSteps) {}

    void setMaximum(std::int64_t maximum) override { maximum_ = maximum; }
    void setPosition(std::int64_t position) override { positions_.push_back(position); }
    bool stopRequested() const override
    {
        return stopAfter_ > 0 && static_cast<int>(positions_.size()) > stopAfter_;
    }

    std::int64_t maximum() const { return maximum_; }
    const std::vector<std::int64_t>& positions() const { return positions_; }

private:
    int stopAfter_;
    std::int64_t maximum_ = -1;
    std::vector<std::int64_t> positions_;
};

}  // namespace zt::test
