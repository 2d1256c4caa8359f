#pragma once
// A clock that tells the system time until a test fixes it at one moment.

#include <mutex>
#include <optional>

#include "platform/Clock.h"

namespace zt::test {

class TestClock : public Clock {
public:
    LocalDateTime now() const override
    {
        std::lock_guard lock(mutex_);
        return fixed_ ? *fixed_ : SystemClock().now();
    }
    // From now on the clock stands at this moment.
    void fixAt(const LocalDateTime& moment)
    {
        std::lock_guard lock(mutex_);
        fixed_ = moment;
    }

private:
    mutable std::mutex mutex_;
    std::optional<LocalDateTime> fixed_;
};

}  // namespace zt::test
