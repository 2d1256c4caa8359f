#pragma once
// The event log viewer: the branch's entries of the central event log for a range of
// days, and a copy menu that puts the selected or all entries on the clipboard.

#include <vector>

#include "config/core/EventLogViewer.h"
#include "widgets/ModuleWindow.h"

class QDateEdit;
class QMenu;
class QTableWidget;

namespace zt {

struct AppContext;
class PictureButton;

class TFLog : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFLog(AppContext& context, QWidget* parent = nullptr);

    // "За сегодня": both dates become today; nothing is read.
    void setToday();
    // "Вывести": reads the entries of the chosen days. A failure is reported and leaves
    // the grid as it was.
    void showEntries();
    // The copy menu's two items.
    void copySelected();
    void copyAll();

    QDateEdit& fromDate() { return *from_; }
    QDateEdit& toDate() { return *to_; }
    QTableWidget& grid() { return *grid_; }
    QMenu& copyMenu() { return *menu_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenu();
    void fillGrid(std::vector<EventLogEntry> entries);
    void copy(const std::vector<EventLogEntry>& entries);

    AppContext& context_;
    std::vector<EventLogEntry> entries_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    PictureButton* today_ = nullptr;
    PictureButton* show_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QMenu* menu_ = nullptr;
};

}  // namespace zt
