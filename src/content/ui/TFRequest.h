#pragma once
// Product orders "Модуль формирования/получения заказов учебных продуктов": the service's
// description, the orders server ("Сервер заказов:") read from the central Info at every
// showing, the order files of "Заказы" in "Список заказов:", the list of wanted files with
// its pop-up menu (the imports and exports of the download window), "Отправить заказ"
// with the gauge, "Стоп" and the log pane. The controls for fetching orders back are shown
// but have no operation. The server's loading and the send run off the UI thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/core/ProductOrder.h"
#include "widgets/ModuleWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;

namespace zt {

struct AppContext;
class ForwardingLogSink;
class LogPane;
class LogSink;
class PictureButton;
class ProductListMenus;
class TransferGauges;
class WindowWorkGuard;

class TFRequest : public ModuleWindow {
    Q_OBJECT
public:
    static const std::vector<std::string>& descriptionLines();

    explicit TFRequest(AppContext& context, QWidget* parent = nullptr);
    ~TFRequest() override;

    // The local-database window's log pane, which shows the statements sent to LocalBase.mdb.
    void setLocalBaseLog(LogSink& log);

    // The activation: the orders server and the list of order files.
    void activate();
    // "Отправить заказ".
    void sendOrder();
    void stop();
    // "Импорт из листа ожидания (нужные на текущий момент)".
    void importWaitingList();
    bool isBusy() const { return busy_; }

    QLineEdit& server() { return *server_; }
    QComboBox& orderFiles() { return *orderFiles_; }
    QPlainTextEdit& zipFiles() { return *zipFiles_; }
    QMenu& listMenu() { return *listMenu_; }
    LogPane& log() { return *log_; }
    PictureButton& sendButton() { return *send_; }
    PictureButton& stopButton() { return *stop_; }
    PictureButton& receiveButton() { return *receive_; }
    QProgressBar& gauge() { return *gauge_; }

private:
    QWidget* buildOrderSide();
    QWidget* buildReceiveSide();
    void buildListMenu();
    void setBusy(bool busy, bool hideList = false);
    void fillOrderFiles(const std::string& select = {});
    std::vector<std::string> listLines() const;
    void setListLines(const std::vector<std::string>& lines);

    AppContext& context_;
    std::unique_ptr<ForwardingLogSink> localBaseLog_;
    QPlainTextEdit* description_ = nullptr;
    QLineEdit* server_ = nullptr;
    QComboBox* orderFiles_ = nullptr;
    QPlainTextEdit* zipFiles_ = nullptr;
    QMenu* listMenu_ = nullptr;
    QLineEdit* downloadFolder_ = nullptr;
    QLabel* ordered_ = nullptr;
    QLabel* fetched_ = nullptr;
    LogPane* log_ = nullptr;
    QProgressBar* gauge_ = nullptr;
    PictureButton* send_ = nullptr;
    PictureButton* stop_ = nullptr;
    PictureButton* receive_ = nullptr;
    TransferGauges* gauges_ = nullptr;
    ProductListMenus* lists_ = nullptr;
    WindowWorkGuard* guard_ = nullptr;
    std::unique_ptr<ProductOrder> core_;
    std::optional<OrderServer> orderServer_;
    bool busy_ = false;
};

}  // namespace zt
