#include "widgets/ModuleWindow.h"

#include <QCloseEvent>
#include <QShowEvent>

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
