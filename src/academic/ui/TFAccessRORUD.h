#pragma once
// Sign-in to the testing system: the blocked and the allowed contracts on two pages, each a
// check list with its context menu (check all, uncheck all, unblock or block the checked
// ones), the help text and the log pane. The lists are loaded once per showing and again
// after every block or unblock.

#include <memory>
#include <vector>

#include "academic/core/RorudAccess.h"
#include "widgets/ModuleWindow.h"

class QListWidget;
class QTabWidget;

namespace zt {

struct AppContext;
class LogPane;
class WindowWorkGuard;

class TFAccessRORUD : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFAccessRORUD(AppContext& context, QWidget* parent = nullptr);
    ~TFAccessRORUD() override;

    // The operations of the context menus.
    void refresh();
    void checkAll(QListWidget& list, bool checked);
    void blockChecked();
    void unblockChecked();

    QTabWidget& pages() { return *pages_; }
    QListWidget& blockedList() { return *blocked_; }
    QListWidget& allowedList() { return *allowed_; }
    LogPane& log() { return *log_; }

private:
    QListWidget* newList(const char* name);
    void showMenu(QListWidget& list, const QPoint& at);
    void changeChecked(const QListWidget& list, const std::vector<AccessEntry>& entries,
                       int (RorudAccess::*change)(const std::vector<AccessEntry>&));
    static void fill(QListWidget& list, const std::vector<AccessEntry>& entries);
    static std::vector<AccessEntry> checked(const QListWidget& list, const std::vector<AccessEntry>& entries);

    AppContext& context_;
    std::unique_ptr<RorudAccess> core_;
    WindowWorkGuard* guard_ = nullptr;
    LogPane* log_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QListWidget* blocked_ = nullptr;
    QListWidget* allowed_ = nullptr;
    AccessLists lists_;
};

}  // namespace zt
