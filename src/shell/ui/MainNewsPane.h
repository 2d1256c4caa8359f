#pragma once
// The main window's news pane: generated HTML shown without scripts and without loading
// anything (pictures, style sheets) from the network or from files. A link click is
// handed to the window, which opens web addresses in the default browser. Its context
// menu has the one item "Обновить новости".

#include <QTextBrowser>

namespace zt {

class MainNewsPane : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr const char* ReloadCaption = "Обновить новости";

    explicit MainNewsPane(QWidget* parent = nullptr);

    void showPage(const QString& html);
    // The page refers to nothing the pane may load.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void reloadRequested();
    void linkActivated(const QUrl& url);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace zt
