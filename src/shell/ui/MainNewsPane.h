#pragma once
// The main window's news pane: generated HTML shown without scripts and without loading
// anything (pictures, style sheets) from the network or from files. A link click is
// handed to the window, which opens web addresses in the default browser. Its context
// menu has the one item "Обновить новости".

#include "widgets/HtmlView.h"

namespace zt {

class MainNewsPane : public HtmlView {
    Q_OBJECT
public:
    static constexpr const char* ReloadCaption = "Обновить новости";

    explicit MainNewsPane(QWidget* parent = nullptr);

signals:
    void reloadRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace zt
