#pragma once
// The echo of a statement that modules write into their log pane before sending it,
// when the option to show SQL statements is on.

#include <string>
#include <vector>

namespace zt {

class LogSink;

class SqlEcho {
public:
    // empty, header, 50 hyphens, the statement line by line, 50 hyphens, empty.
    static std::vector<std::string> lines(const std::string& statement);
    // Writes the echo into the pane when show is true.
    static void write(LogSink& pane, bool show, const std::string& statement);
};

}  // namespace zt
