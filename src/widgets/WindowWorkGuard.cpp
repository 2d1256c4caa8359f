/*
 * Runs the window's load at most once per showing and tracks one run at a time through running_.
 * Show defers the load to the next event-loop turn, activation loads at once, and only a Hide the
 * application issues itself clears loadedThisShowing_, so a hide that comes from the window system
 * keeps the showing. loadNow sets the flag before loading and holds a Run, so a load started
 * inside it is refused.
 */
#include "widgets/WindowWorkGuard.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace zt {

WindowWorkGuard::WindowWorkGuard(QWidget& window, std::function<void()> load)
    : QObject(&window), window_(window), load_(std::move(load))
{
    window_.installEventFilter(this);
}

bool WindowWorkGuard::tryBeginRun()
{
    if (running_)
        return false;
    running_ = true;
    return true;
}

void WindowWorkGuard::endRun()
{
    running_ = false;
}

void WindowWorkGuard::loadNow()
{
    if (running_)
        return;
    loadedThisShowing_ = true;
    Run run(*this);
    load_();
}

void WindowWorkGuard::loadOncePerShowing()
{
    if (loadedThisShowing_ || running_ || !window_.isVisible())
        return;
    loadNow();
}

bool WindowWorkGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::Show:
            // The zero timer lets the show finish first, so the isVisible check in
            // loadOncePerShowing sees the window as shown.
            QTimer::singleShot(0, this, [this] { loadOncePerShowing(); });
            break;
        case QEvent::Hide:
            if (!event->spontaneous())
                loadedThisShowing_ = false;
            break;
        case QEvent::ActivationChange:
            if (window_.isActiveWindow())
                loadOncePerShowing();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zt
