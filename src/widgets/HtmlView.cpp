/*
 * A read-only HTML viewer, white on black, that reports link clicks as linkActivated instead of
 * following them and loads no resources.
 */
#include "widgets/HtmlView.h"

namespace zt {

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::linkActivated);
}

void HtmlView::showPage(const QString& html) { setHtml(html); }

// Every resource request gets an empty QVariant, so pictures and style sheets a page refers to
// stay empty.
QVariant HtmlView::loadResource(int, const QUrl&) { return {}; }

}  // namespace zt
