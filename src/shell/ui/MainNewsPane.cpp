#include "shell/ui/MainNewsPane.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace zt {

MainNewsPane::MainNewsPane(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("NewsPane"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // An empty page is black, as the generated pages are.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    connect(this, &QTextBrowser::anchorClicked, this, &MainNewsPane::linkActivated);
}

void MainNewsPane::showPage(const QString& html) { setHtml(html); }

QVariant MainNewsPane::loadResource(int, const QUrl&) { return {}; }

void MainNewsPane::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QString::fromUtf8(ReloadCaption), this, &MainNewsPane::reloadRequested);
    menu.exec(event->globalPos());
}

}  // namespace zt
