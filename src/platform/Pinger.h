#pragma once
// Port to ICMP echo (ping): one echo request to a host, waiting a limited time for the
// reply. The adapter writes its status texts into the given pane as they come.

#include <string>

namespace zt {

class LogSink;

struct PingReply {
    bool replied = false;    // an echo reply (ICMP type 0) to our request arrived
    std::string from;        // the address it came from
    int ttl = -1;            // its time-to-live, -1 when unknown
    int roundTripMs = -1;
    bool sendFailed = false;   // the request could not be sent (unknown host, no route, not permitted)
    bool notPermitted = false; // this user may not send echo requests on this system
    std::string error;         // why sending failed
};

class Pinger {
public:
    virtual ~Pinger() = default;
    virtual PingReply ping(const std::string& host, int timeoutMs, LogSink& status) = 0;
};

}  // namespace zt
