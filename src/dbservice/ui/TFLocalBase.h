#pragma once
// The local database window "Локальная база": the content servers of the Servers table
// (listed on each showing, added per protocol, deleted), the schema version with "Обновить
// базу", the role map of local users (controls only) and the log pane into which the
// event log and this window write the statements they send. It is created at start-up,
// where it checks for LocalBase.mdb and brings the schema up to date. Every statement runs
// off the UI thread.

#include <map>
#include <memory>

#include "dbservice/core/LocalBaseServers.h"
#include "widgets/ModuleWindow.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace zt {

struct AppContext;
class LocalBaseLogPane;
class LocalBaseSchema;
class LogPane;

class TFLocalBase : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* PlainTextWarning = "Логины и пароли хранятся в базе в открытом виде!";
    enum Page { ServersPage, InfoPage, RoleMapPage };

    explicit TFLocalBase(AppContext& context, QWidget* parent = nullptr);
    ~TFLocalBase() override;

    // The window's creation step of the start-up. Without a usable LocalBase.mdb: the
    // dialog that says so, the role-map page hidden and localBaseMissing(). Otherwise the
    // schema upgrade, a failure of which is shown in the standard error box.
    void prepareAtStartup();

    LogPane& log() { return *log_; }
    QTabWidget& pages() { return *pages_; }
    QTableWidget& grid() { return *grid_; }

    // The operations of the window's buttons and of its showing.
    void listServers();
    void addServer(ServerProtocol protocol);
    void deleteSelectedServer();
    void upgradeSchema();

signals:
    // LocalBase.mdb is missing (or not a database): the main window disables its action.
    void localBaseMissing();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ProtocolFields {
        QLineEdit* server = nullptr;
        QLineEdit* folder = nullptr;
        QLineEdit* login = nullptr;
        QLineEdit* password = nullptr;
        QLineEdit* port = nullptr;
    };

    QWidget* buildServersPage();
    QWidget* buildProtocolPage(ServerProtocol protocol, QWidget* parent);
    QWidget* buildNetBiosPage(QWidget* parent);
    QWidget* buildInfoPage();
    QLineEdit* field(const QString& name, const QString& text, QWidget* parent);

    void listOncePerShowing();
    void showServers(const SqlResult& servers);
    void showVersion();
    ServerEntry typedEntry(ServerProtocol protocol) const;

    AppContext& context_;
    LogPane* log_ = nullptr;
    std::unique_ptr<LocalBaseLogPane> pane_;
    std::unique_ptr<LocalBaseSchema> schema_;
    std::unique_ptr<LocalBaseServers> servers_;
    QTabWidget* pages_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLineEdit* name_ = nullptr;
    std::map<ServerProtocol, ProtocolFields> fields_;
    QLabel* version_ = nullptr;
    QLabel* build_ = nullptr;
    SqlResult shown_;
    bool listedThisShowing_ = false;
};

}  // namespace zt
