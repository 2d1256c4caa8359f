#pragma once
// Guards a module window that loads its lists when it becomes active and runs long work:
// the lists are loaded once per showing (when the window is first activated, or right
// after it is shown, as not every platform activates a shown window), never again while
// the showing lasts, so a failed load cannot turn its error dialog's closing into another
// load; and a second run started while one works is refused.

#include <QObject>

#include <functional>

class QWidget;

namespace zt {

class WindowWorkGuard : public QObject {
    Q_OBJECT
public:
    // Watches the window's showing, hiding and activation; load runs on the UI thread.
    WindowWorkGuard(QWidget& window, std::function<void()> load);

    // True and marks the run as started when none runs; false when one already runs.
    bool tryBeginRun();
    void endRun();
    bool running() const { return running_; }

    // Loads now unless a run works (for a window that reloads on the user's request).
    void loadNow();

    // Ends the run when it leaves scope; does nothing when the run was refused.
    class Run {
    public:
        explicit Run(WindowWorkGuard& guard) : guard_(guard), started_(guard.tryBeginRun()) {}
        ~Run()
        {
            if (started_)
                guard_.endRun();
        }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        bool started() const { return started_; }

    private:
        WindowWorkGuard& guard_;
        bool started_;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadOncePerShowing();

    QWidget& window_;
    std::function<void()> load_;
    bool loadedThisShowing_ = false;
    bool running_ = false;
};

}  // namespace zt
