#pragma once
// The main window: the administrator's home, drawn without the system frame. For now it
// holds the main log pane MainLog, where the shell and the settings write their progress.
// Closing it ends the program.

#include <QWidget>

namespace zt {

struct AppContext;
class LogPane;

class TFMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 792;
    static constexpr int DesignHeight = 573;

    explicit TFMain(AppContext& context, QWidget* parent = nullptr);

    LogPane& mainLog() { return *mainLog_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& context_;
    LogPane* mainLog_ = nullptr;
};

}  // namespace zt
