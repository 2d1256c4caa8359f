#pragma once
// The program version check "Проверка версии программного обеспечения": the grid of the
// network's programs with the branch's file version, the reference version and the path of
// the program on this branch; its context menu (refresh, choose the executable, the
// path-removal item without an action, publish the branch version for access level 5 and
// above), the log pane and the help text. The check runs once per showing (WindowWorkGuard)
// and from the post-sign-in chain (checkFromChain). Local statements are copied into the
// local-database window's log pane (setLocalBaseLog).

#include <functional>
#include <memory>
#include <vector>

#include "dbservice/core/AppVersionCheck.h"
#include "widgets/ModuleWindow.h"

class QAction;
class QLabel;
class QMenu;
class QTableWidget;

namespace zt {

struct AppContext;
class ForwardingLogSink;
class LogPane;
class LogSink;
class WindowWorkGuard;

class TFAppVersion : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* HelpText =
        "В этом модуле вы можете сверить версии вашего ПО с версиями в системе Зарвел-ИК. Для этого вы должны указать "
        "путь к вашим программам в системе.";
    static constexpr const char* RefreshItem = "Обновить таблицу";
    static constexpr const char* ChooseItem = "Установить приложение / Выбрать путь";
    static constexpr const char* ClearItem = "Удалить приложение / Удалить путь";

    // Asks for an executable: the dialog's title; an empty result is a cancel.
    using FileChooser = std::function<QString(QWidget* parent, const QString& title)>;

    explicit TFAppVersion(AppContext& context, QWidget* parent = nullptr);
    ~TFAppVersion() override;

    void setLocalBaseLog(LogSink& log);
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // The activation's steps: the publish item by level, the grid's columns, CheckAppVersion.
    void checkAppVersion();
    // "Обновить таблицу".
    void refresh();
    // The post-sign-in chain's step, called from its worker thread.
    void checkFromChain();
    // A click on a grid row: the two path items are renamed for its program.
    void selectRow(int row);
    // "Установить приложение / Выбрать путь".
    void choosePath();
    // "Обновить версию в базе Зарвел-ИК".
    void publishSelected();

    QTableWidget& grid() { return *grid_; }
    LogPane& log() { return *log_; }
    QMenu& menu() { return *menu_; }
    QAction& refreshAction() { return *refresh_; }
    QAction& chooseAction() { return *choose_; }
    QAction& clearAction() { return *clear_; }
    QAction& publishAction() { return *publish_; }
    QLabel& help() { return *help_; }
    const std::vector<AppVersionRow>& rows() const { return rows_; }

private:
    void buildMenu();
    void resetGrid();
    void present(const AppVersionReadout& readout);
    void showRow(int row);
    int selectedRow() const;

    AppContext& context_;
    std::unique_ptr<ForwardingLogSink> localBaseLog_;
    std::unique_ptr<AppVersionCheck> module_;
    QTableWidget* grid_ = nullptr;
    LogPane* log_ = nullptr;
    QLabel* help_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* refresh_ = nullptr;
    QAction* choose_ = nullptr;
    QAction* clear_ = nullptr;
    QAction* publish_ = nullptr;
    WindowWorkGuard* guard_ = nullptr;
    FileChooser chooser_;
    std::vector<AppVersionRow> rows_;
};

}  // namespace zt
