#pragma once
// The transport package viewer: the packages of dbTransport's Package table, re-read each
// time the window is shown, and the header fields and XML content of the selected one.

#include <memory>
#include <vector>

#include "dbservice/core/TransportPackages.h"
#include "widgets/ModuleWindow.h"

class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QStringListModel;
class QTabWidget;

namespace zt {

struct AppContext;
class LogPane;

class TFTransportPackage : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFTransportPackage(AppContext& context, QWidget* parent = nullptr);
    ~TFTransportPackage() override;

    // Lists the packages again; a failure leaves the list as it was.
    void listPackages();
    // Shows the package at this position of the list.
    void selectPackage(int position);

    QListView& packageList() { return *list_; }
    QStringListModel& packageIds() { return *ids_; }
    QLineEdit& direction() { return *direction_; }
    QLineEdit& number() { return *number_; }
    QLineEdit& createDate() { return *createDate_; }
    QLineEdit& dataType() { return *dataType_; }
    QLineEdit& filial() { return *filial_; }
    QPlainTextEdit& content() { return *content_; }
    QLabel& contentNote() { return *note_; }
    QTabWidget& pages() { return *pages_; }
    LogPane& log() { return *log_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPackagesPage();
    QLineEdit* readOnlyField(const char* name);

    AppContext& context_;
    QTabWidget* pages_ = nullptr;
    QListView* list_ = nullptr;
    QStringListModel* ids_ = nullptr;
    QLineEdit* direction_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* createDate_ = nullptr;
    QLineEdit* dataType_ = nullptr;
    QLineEdit* filial_ = nullptr;
    QPlainTextEdit* content_ = nullptr;
    QLabel* note_ = nullptr;
    LogPane* log_ = nullptr;
    std::vector<TransportPackage> packages_;  // in list order
    std::unique_ptr<TransportPackages> module_;
};

}  // namespace zt
