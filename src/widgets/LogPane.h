#pragma once
// A module's log pane: a read-only text list that is also a LogSink. Lines added from a
// worker thread are queued to the UI thread; a line added on the UI thread first lets the
// queued ones in, so the pane keeps the order in which the lines were written.

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

#include "platform/LogSink.h"

namespace zt {

class LogPane : public QPlainTextEdit, public LogSink {
    Q_OBJECT
public:
    explicit LogPane(QWidget* parent = nullptr);

    void addLine(const std::string& line) override;
    // The pane then shows exactly these lines (a module showing the statement it sends).
    void replaceContent(const std::vector<std::string>& lines);
    // All lines as UTF-8, for tests and copying.
    std::vector<std::string> lines() const;

private:
    // Runs on the UI thread: at once when called there, else queued behind earlier lines.
    void onUiThread(std::function<void()> change);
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
