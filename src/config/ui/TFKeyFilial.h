#pragma once
// The branch keys window: the transport keys ContingentF holds for each registered
// branch, read each time the window is shown, and a copy menu for the name and the keys.

#include "config/core/KeyFilial.h"
#include "widgets/ModuleWindow.h"

class QMenu;
class QPlainTextEdit;
class QTableWidget;

namespace zt {

struct AppContext;

class TFKeyFilial : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFKeyFilial(AppContext& context, QWidget* parent = nullptr);

    // Reads the keys again and shows them.
    void reload();
    // Puts one item of the current row on the clipboard.
    void copyItem(KeyFilial::CopyItem item);

    QTableWidget& grid() { return *grid_; }
    QPlainTextEdit& note() { return *note_; }
    QMenu& copyMenu() { return *menu_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenu();
    void showTable(const SqlResult& table);
    void showNote(bool failed);

    AppContext& context_;
    SqlResult table_;
    QPlainTextEdit* note_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace zt
