#pragma once
// Base of the program's windows: a top-level window created once at start-up that lives
// until exit. Closing it only hides it, and tells the application (which then shows the
// main window again).

#include <QWidget>
#include <functional>

namespace zt {

class ModuleWindow : public QWidget {
    Q_OBJECT
public:
    ModuleWindow(const QString& caption, QWidget* parent = nullptr);

    // Called after the window has been closed by the user (hidden, not destroyed).
    void setOnClosed(std::function<void()> handler) { onClosed_ = std::move(handler); }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A window may refuse or delay closing (for example to ask whether to save).
    virtual bool confirmClose() { return true; }

private:
    std::function<void()> onClosed_;
};

}  // namespace zt
