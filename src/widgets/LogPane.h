#pragma once
// A module's log pane: a read-only text list that is also a LogSink. Lines added from a
// worker thread are queued to the UI thread.

#include <QPlainTextEdit>

#include "platform/LogSink.h"

namespace zt {

class LogPane : public QPlainTextEdit, public LogSink {
    Q_OBJECT
public:
    explicit LogPane(QWidget* parent = nullptr);

    void addLine(const std::string& line) override;
    // All lines as UTF-8, for tests and copying.
    std::vector<std::string> lines() const;
};

// A LogSink that forwards to a pane attached later (the main window's log exists only
// after the main window has been created, but the settings are loaded before that).
class ForwardingLogSink : public LogSink {
public:
    void attach(LogSink* target) { target_ = target; }
    void addLine(const std::string& line) override
    {
        if (target_)
            target_->addLine(line);
    }

private:
    LogSink* target_ = nullptr;
};

}  // namespace zt
