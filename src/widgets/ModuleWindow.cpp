#include "widgets/ModuleWindow.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>

namespace zt {

ModuleWindow::ModuleWindow(const QString& caption, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(caption);
}

void ModuleWindow::applySkin()
{
    if (skinHook_)
        skinHook_(*this);
}

// Restoring a minimised window is a showing the system reports, not one of the program's.
void ModuleWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        applySkin();
}

// A hidden window lets the window system's resources go: its back buffer is as large as the
// window (about 2 MB for 800 x 600) and would otherwise stay for the whole run, once for
// every window ever opened. Its widgets stay as they are; showing it again makes a new one.
void ModuleWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;  // minimised: it comes back as it was
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() && testAttribute(Qt::WA_WState_Created))
            destroy();
    });
}

void ModuleWindow::closeEvent(QCloseEvent* event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    event->ignore();  // never destroyed: single instance for the whole run
    hide();
    emit closed();
    if (onClosed_)
        onClosed_();
}

}  // namespace zt
