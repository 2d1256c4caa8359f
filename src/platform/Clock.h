#pragma once
// Port to the wall clock, so that time-stamped output can be tested.

#include <chrono>

namespace zt {

// A local date and time broken into fields.
struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

// The system clock in the local time zone.
class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

}  // namespace zt
