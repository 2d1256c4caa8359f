#pragma once
// Base of the program's windows: a top-level window created once at start-up that lives
// until exit. Closing it only hides it, and tells the application (which then shows the
// main window again). On every showing it runs the skin hook the application installed,
// so each window is coloured and its picture buttons loaded with the skin of the moment.

#include <QWidget>
#include <functional>

namespace zt {

class ModuleWindow : public QWidget {
    Q_OBJECT
public:
    ModuleWindow(const QString& caption, QWidget* parent = nullptr);

    // Called after the window has been closed by the user (hidden, not destroyed).
    void setOnClosed(std::function<void()> handler) { onClosed_ = std::move(handler); }

    // Applies the current skin to a window; the application provides it (this layer knows
    // nothing of skin files). Runs at each showing, after the window's own controls have
    // been shown, so the skin's failure lines come once per showing.
    using SkinHook = std::function<void(QWidget& window)>;
    void setSkinHook(SkinHook hook) { skinHook_ = std::move(hook); }
    const SkinHook& skinHook() const { return skinHook_; }
    // Runs the hook now (a window that changes its frame re-skins itself after the change).
    void applySkin();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Subclasses that override it call it first.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A window may refuse or delay closing (for example to ask whether to save).
    virtual bool confirmClose() { return true; }

private:
    std::function<void()> onClosed_;
    SkinHook skinHook_;
};

}  // namespace zt
