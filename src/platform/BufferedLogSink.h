#pragma once
// A log that keeps its lines until they are passed on: a job that runs beside others
// writes here, and its lines reach the pane in a fixed order once the job's turn comes.

#include <string>
#include <vector>

#include "platform/LogSink.h"

namespace zt {

class BufferedLogSink : public LogSink {
public:
    void addLine(const std::string& line) override { lines_.push_back(line); }

    void passTo(LogSink& log)
    {
        for (const auto& line : lines_)
            log.addLine(line);
        lines_.clear();
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace zt
