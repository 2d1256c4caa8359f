#pragma once
// "Трассировка оценки": follows one testing session's mark through the marks databases and
// writes each step into its log. The tracing runs when it is asked for (by the marks
// viewer's pop-up command, or by the button here), never merely because the dialog became
// active, and off the UI thread.

#include <optional>

#include "academic/core/MarkTrace.h"
#include "widgets/ModuleWindow.h"

class QLineEdit;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;

class TFTracertMark : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFTracertMark(AppContext& context, QWidget* parent = nullptr);

    // The identifier of the session to trace, without braces.
    void setIdentifier(const QString& identifier);
    // Clears the log and traces the identifier of the edit; ignored while a tracing runs.
    void trace();

    QLineEdit& identifier() { return *identifier_; }
    LogPane& log() { return *log_; }
    PictureButton& traceButton() { return *traceButton_; }
    // Where the last tracing stopped; none before the first or after a failed statement.
    std::optional<TraceEnd> lastEnd() const { return lastEnd_; }

private:
    AppContext& context_;
    QLineEdit* identifier_ = nullptr;
    LogPane* log_ = nullptr;
    PictureButton* traceButton_ = nullptr;
    bool running_ = false;
    std::optional<TraceEnd> lastEnd_;
};

}  // namespace zt
