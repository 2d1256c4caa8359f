#pragma once
// The digital library window "Управление цифровой библиотекой": the description, the list
// of resources with new orders and its menu, the student picker with the login and password
// of a new reader, the bulk creation, the random orders with their count, clearing the
// order history, the gauge and the log pane. The students and orders load once per
// showing; every operation runs off the UI thread.

#include <memory>
#include <vector>

#include "content/core/Library.h"
#include "widgets/ModuleWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class ProgressBarPort;
class TFFrameStudentList;
class WindowWorkGuard;

class TFLibary : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFLibary(AppContext& context, QWidget* parent = nullptr);
    ~TFLibary() override;

    // The activation: the student picker, then the order list.
    void activate();
    void refreshOrders();
    void confirmChecked();
    void confirmAll();
    void uncheckAll();
    void addReader();
    void addMissingReaders();
    void sendRandomOrders();
    void clearHistory();

    QListWidget& orderList() { return *orders_; }
    QMenu& orderMenu() { return *orderMenu_; }
    TFFrameStudentList& studentFrame() { return *frame_; }
    QLineEdit& login() { return *login_; }
    QLineEdit& password() { return *password_; }
    QComboBox& count() { return *count_; }
    LogPane& log() { return *log_; }

private:
    QWidget* buildOrders();
    QWidget* buildReaders();
    QWidget* buildRandomOrders();
    void showOrders(const std::vector<LibraryOrder>& orders);
    void reportFailure(const std::exception& error);

    AppContext& context_;
    QListWidget* orders_ = nullptr;
    QMenu* orderMenu_ = nullptr;
    TFFrameStudentList* frame_ = nullptr;
    QLineEdit* login_ = nullptr;
    QLineEdit* password_ = nullptr;
    QComboBox* count_ = nullptr;
    QCheckBox* randomReader_ = nullptr;
    ProgressBarPort* gauge_ = nullptr;
    LogPane* log_ = nullptr;
    WindowWorkGuard* guard_ = nullptr;
    std::unique_ptr<Library> core_;
    std::vector<LibraryOrder> shownOrders_;  // the resource code behind each line
};

}  // namespace zt
