#pragma once
// The transport log viewer: the events of dbTransport's [Log] for a range of days,
// optionally errors only; the grid's context menu copies entries to the clipboard, and the
// log can be emptied after a confirmation.

#include <memory>
#include <vector>

#include "widgets/ModuleWindow.h"

class QCheckBox;
class QDateEdit;
class QMenu;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class TextGrid;
class TransportLog;

class TFTransportLog : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFTransportLog(AppContext& context, QWidget* parent = nullptr);
    ~TFTransportLog() override;

    // "За сегодня": both dates become today; nothing is read.
    void setToday();
    // "Вывести": a failure leaves the grid as it was.
    void showEvents();
    // "Очистить лог транспорта".
    void clearLog();
    // The context menu's two items.
    void copySelected();
    void copyAll();

    QDateEdit& fromDate() { return *from_; }
    QDateEdit& toDate() { return *to_; }
    QCheckBox& errorsOnly() { return *errorsOnly_; }
    TextGrid& grid() { return *grid_; }
    QMenu& copyMenu() { return *menu_; }
    LogPane& log() { return *log_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void copyRows(const std::vector<int>& rows);

    AppContext& context_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QCheckBox* errorsOnly_ = nullptr;
    PictureButton* today_ = nullptr;
    PictureButton* show_ = nullptr;
    PictureButton* clear_ = nullptr;
    TextGrid* grid_ = nullptr;
    QMenu* menu_ = nullptr;
    LogPane* log_ = nullptr;
    std::unique_ptr<TransportLog> module_;
};

}  // namespace zt
