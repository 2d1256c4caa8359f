#pragma once
// Order exchange through the file exchanger: the module's window. "Обновить" rebuilds the
// order list, "Проверить заказы" runs the three stages; both work on a worker thread with
// the two gauges, the log and "Стоп". When files were downloaded and automatic
// synchronisation is on, the window hands over to the distribution (distributionRequested).

#include <memory>
#include <string>

#include "widgets/ModuleWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace zt {

struct AppContext;
class LogPane;
class OrderExchange;
class Pinger;
class PictureButton;
class TcpProbe;
class TextGrid;
class TransferGauges;

class TFFTPSend : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFFTPSend(AppContext& context, QWidget* parent = nullptr);
    ~TFFTPSend() override;

    // The reachability test of the exchanger (the diagnostics window's probes).
    void setNetworkProbes(Pinger* pinger, TcpProbe* tcp);

    LogPane& log() const { return *log_; }
    TextGrid& orders() const { return *grid_; }
    bool isBusy() const { return busy_; }

    // The buttons' actions, also for tests.
    void refresh();
    void checkOrders();
    void stop();
    void saveSettings();

signals:
    // Files were downloaded and "Автоматически синхронизировать скачанный контент" is on.
    void distributionRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool confirmClose() override;

private:
    class View;

    void buildControls();
    QWidget* buildTop();
    QWidget* buildSettingsSide();
    QWidget* buildOptions();
    QWidget* buildButtons();
    void activate();
    void fillFromSettings();
    void showExchanger();
    void showButtons(bool busy);
    void begin();
    void end();
    void reportFailure(const std::string& what);

    AppContext& context_;
    std::unique_ptr<View> view_;
    std::unique_ptr<OrderExchange> exchange_;
    Pinger* pinger_ = nullptr;
    TcpProbe* tcp_ = nullptr;
    LogPane* log_ = nullptr;
    TextGrid* grid_ = nullptr;
    QListWidget* folders_ = nullptr;
    QLineEdit* path_ = nullptr;
    QLineEdit* server_ = nullptr;
    QLineEdit* login_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QCheckBox* autoSync_ = nullptr;
    QCheckBox* noUpload_ = nullptr;
    QCheckBox* passive_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* done_ = nullptr;
    QProgressBar* fileGauge_ = nullptr;
    QProgressBar* rowGauge_ = nullptr;
    PictureButton* refresh_ = nullptr;
    PictureButton* save_ = nullptr;
    PictureButton* check_ = nullptr;
    PictureButton* stop_ = nullptr;
    TransferGauges* gauges_ = nullptr;
    bool busy_ = false;
};

}  // namespace zt
