/*
 * Gives the news pane its context menu. The menu's one item emits reloadRequested, and the menu
 * stays open at the pointer until it is closed.
 */
#include "shell/ui/MainNewsPane.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace zt {

MainNewsPane::MainNewsPane(QWidget* parent) : HtmlView(parent) { setObjectName(QStringLiteral("NewsPane")); }

void MainNewsPane::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QString::fromUtf8(ReloadCaption), this, &MainNewsPane::reloadRequested);
    menu.exec(event->globalPos());
}

}  // namespace zt
