#pragma once
// Shows generated HTML that may carry text from outside (news, messages from other
// branches): no scripts run, and nothing is loaded, neither pictures nor style sheets,
// from the network or from files. A link click is reported, never followed in the view.
// Black, as the generated pages are, until a page is shown.

#include <QTextBrowser>

namespace zt {

class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    void showPage(const QString& html);
    // The page refers to nothing the view may load.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void linkActivated(const QUrl& url);
};

}  // namespace zt
