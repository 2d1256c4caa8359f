#include "widgets/ModuleWindow.h"

#include <QCloseEvent>

namespace zt {

ModuleWindow::ModuleWindow(const QString& caption, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(caption);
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
