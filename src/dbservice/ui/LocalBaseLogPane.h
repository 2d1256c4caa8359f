#pragma once
// The local-database window's log pane as the core sees it: lines added, and the whole
// content replaced by the statement about to be sent. Safe from worker threads.

#include "dbservice/core/LocalBasePane.h"

namespace zt {

class LogPane;

class LocalBaseLogPane : public LocalBasePane {
public:
    explicit LocalBaseLogPane(LogPane& pane) : pane_(pane) {}

    void addLine(const std::string& line) override;
    void replaceContent(const std::vector<std::string>& lines) override;

private:
    LogPane& pane_;
};

}  // namespace zt
