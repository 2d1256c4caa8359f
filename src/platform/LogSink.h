#pragma once
// Port to a log pane (a module's log, the main window's MainLog, the splash status line).

#include <string>

namespace zt {

class LogSink {
public:
    virtual ~LogSink() = default;
    // Appends one line (UTF-8). Callable from any thread.
    virtual void addLine(const std::string& line) = 0;
};

// A sink that drops everything, for callers that have no pane.
class NullLogSink : public LogSink {
public:
    void addLine(const std::string&) override {}
};

}  // namespace zt
