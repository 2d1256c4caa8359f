#pragma once
// The running sessions of the testing system: the grid, the refresh interval, the automatic
// cancelling of later sessions of one contract, the grid's context menu (refresh, cancel
// the selected session), the help text and the log pane. The timer runs only while the
// window is shown; a tick that comes while a refresh or a cancel works is left out.

#include <memory>
#include <vector>

#include "academic/core/SessionMonitor.h"
#include "widgets/ModuleWindow.h"

class QAction;
class QCheckBox;
class QComboBox;
class QTableWidget;
class QTimer;

namespace zt {

struct AppContext;
class LogPane;
class WindowWorkGuard;

class TFScannerSessionRORUD : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFScannerSessionRORUD(AppContext& context, QWidget* parent = nullptr);
    ~TFScannerSessionRORUD() override;

    // The interval in milliseconds of item k of the interval list (0: "Вручную", no timer).
    static int intervalMs(int item);

    // The operations of the controls and the timer.
    void activate();
    void refresh();
    // "Обновить таблицу": refused while a refresh or a cancel works.
    void refreshByHand();
    void chooseInterval(int item);
    void tick();
    void cancelSelected();

    QTableWidget& grid() { return *grid_; }
    QComboBox& intervalBox() { return *interval_; }
    QCheckBox& autoCancelBox() { return *autoCancel_; }
    QAction& refreshAction() { return *refreshAction_; }
    QAction& cancelAction() { return *cancelAction_; }
    QTimer& timer() { return *timer_; }
    LogPane& log() { return *log_; }
    const std::vector<RunningSession>& sessions() const { return sessions_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildGrid();
    void showSessions(const std::vector<RunningSession>& sessions);
    void startTimer();

    AppContext& context_;
    std::unique_ptr<SessionMonitor> core_;
    WindowWorkGuard* guard_ = nullptr;
    LogPane* log_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QComboBox* interval_ = nullptr;
    QCheckBox* autoCancel_ = nullptr;
    QAction* refreshAction_ = nullptr;
    QAction* cancelAction_ = nullptr;
    QTimer* timer_ = nullptr;
    std::vector<RunningSession> sessions_;
};

}  // namespace zt
