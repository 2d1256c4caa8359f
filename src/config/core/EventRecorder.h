#pragma once
// What a module needs to record an event in the event log (Sendlog). EventLog is the
// program's implementation; tests of other modules record the texts instead.

#include <string>

namespace zt {

class EventRecorder {
public:
    virtual ~EventRecorder() = default;
    // Records one entry; failures are reported to the user, never thrown to the caller.
    virtual void sendlog(const std::string& text) = 0;
};

}  // namespace zt
