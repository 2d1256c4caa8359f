#pragma once
// Port to ICMP echo.

#include <string>

namespace zt {

struct PingReply {
    bool reached = false;
    int roundTripMs = -1;
    std::string error;
};

class Pinger {
public:
    virtual ~Pinger() = default;
    virtual PingReply ping(const std::string& host, int timeoutMs) = 0;
};

}  // namespace zt
