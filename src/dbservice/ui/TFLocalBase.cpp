/*
 * Manages the program's local database. At startup it imports a Jet file, checks the base and
 * upgrades its schema. The servers page lists, adds and deletes content servers, and the info page
 * shows the schema version. LocalBaseSchema and LocalBaseServers do the database work and write
 * through a LocalBaseLogPane that wraps the window's log. The grid shows the last listing, and
 * shown_ keeps the same result so a selected grid row can be mapped back to a server id.
 * listedThisShowing_ limits the automatic listing to one per showing, whether a show timer or an
 * activation triggers it.
 */
#include "dbservice/ui/TFLocalBase.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

#include "config/core/AppContext.h"
#include "dbservice/core/JetImport.h"
#include "dbservice/core/LocalBaseFile.h"
#include "dbservice/core/LocalBaseSchema.h"
#include "dbservice/ui/LocalBaseLogPane.h"
#include "dbservice/ui/LocalUsersPage.h"
#include "widgets/BackgroundJob.h"
#include "widgets/GridColumns.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/RowGrid.h"

namespace zt {
namespace {

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Every button built here has the same fixed size of 200 by 25.
PictureButton* button(PictureButton::Kind kind, const char* caption, const char* name, QWidget* parent)
{
    auto* made = new PictureButton(kind, QString::fromUtf8(caption), parent);
    made->setObjectName(QString::fromUtf8(name));
    made->setFixedSize(200, 25);
    return made;
}

QHBoxLayout* rightAligned(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    return row;
}

}  // namespace

TFLocalBase::TFLocalBase(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Локальная база"), parent), context_(context)
{
    // The log pane comes first, because pane_ wraps it and both module objects are given pane_.
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    pane_ = std::make_unique<LocalBaseLogPane>(*log_);
    schema_ = std::make_unique<LocalBaseSchema>(context_, *pane_, context_.events);
    servers_ = std::make_unique<LocalBaseServers>(context_, *pane_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->addTab(buildServersPage(), QStringLiteral("Список серверов"));
    pages_->addTab(buildInfoPage(), QStringLiteral("Инфо о базе"));
    pages_->addTab(new LocalUsersPage(pages_), QString::fromUtf8(LocalUsersPage::Caption));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 3);
    layout->addWidget(log_, 1);
    // A fixed-size dialog frame.
    setFixedSize(760, 680);
}

TFLocalBase::~TFLocalBase() = default;

// The object name is what tests and lookups use, and the initial text is the field's placeholder
// value.
QLineEdit* TFLocalBase::field(const QString& name, const QString& initial, QWidget* parent)
{
    auto* edit = new QLineEdit(initial, parent);
    edit->setObjectName(name);
    return edit;
}

QWidget* TFLocalBase::buildServersPage()
{
    auto* page = new QWidget(pages_);
    auto* layout = new QVBoxLayout(page);
    // Long server rows stay on one line and are not wrapped.
    grid_ = newRowGrid(page, "Servers");
    grid_->setWordWrap(false);
    layout->addWidget(grid_, 1);

    auto* warning = new QLabel(QString::fromUtf8(PlainTextWarning), page);
    warning->setObjectName(QStringLiteral("PlainTextWarning"));
    // A style sheet, so the skin's text colour does not cover the warning's red.
    warning->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(warning);

    auto* form = new QFormLayout;
    // One server-name field serves all three protocol tabs. typedEntry reads it whatever the
    // protocol.
    name_ = field(QStringLiteral("NameServer"), QStringLiteral("NameServer"), page);
    form->addRow(QStringLiteral("Название сервера:"), name_);
    layout->addLayout(form);

    auto* protocols = new QTabWidget(page);
    protocols->setObjectName(QStringLiteral("Protocols"));
    protocols->addTab(buildProtocolPage(ServerProtocol::Ftp, protocols), QStringLiteral("FTP"));
    protocols->addTab(buildProtocolPage(ServerProtocol::Http, protocols), QStringLiteral("HTTP"));
    protocols->addTab(buildNetBiosPage(protocols), QStringLiteral("NetBIOS"));
    layout->addWidget(protocols);

    auto* remove = button(PictureButton::Kind::Other, "Удалить", "DeleteServer", page);
    connect(remove, &PictureButton::clicked, this, [this] { deleteSelectedServer(); });
    layout->addLayout(rightAligned(remove));
    return page;
}

QWidget* TFLocalBase::buildProtocolPage(ServerProtocol protocol, QWidget* parent)
{
    const bool ftp = protocol == ServerProtocol::Ftp;
    const QString prefix = QString::fromLatin1(LocalBaseServers::protocolName(protocol));
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // The operator[] call creates this protocol's entry, which typedEntry later reads with at().
    ProtocolFields& fields = fields_[protocol];
    fields.server = field(prefix + QStringLiteral("Server"), prefix + QStringLiteral("Server"), page);
    fields.folder = field(prefix + QStringLiteral("Folder"), QStringLiteral("store\\internal\\"), page);
    fields.login = field(prefix + QStringLiteral("Login"), QString(), page);
    fields.password = field(prefix + QStringLiteral("Password"), QString(), page);
    // The default port is 21 on the FTP tab and 80 on the HTTP tab.
    fields.port = field(prefix + QStringLiteral("Port"), ftp ? QStringLiteral("21") : QStringLiteral("80"), page);
    form->addRow(QStringLiteral("Адрес сервера:"), fields.server);
    form->addRow(QStringLiteral("Папка с контентом:"), fields.folder);
    form->addRow(QStringLiteral("Логин:"), fields.login);
    form->addRow(QStringLiteral("Пароль:"), fields.password);
    form->addRow(QStringLiteral("Порт:"), fields.port);
    layout->addLayout(form);
    auto* add = button(PictureButton::Kind::Ok, "Добавить в локальную базу", ftp ? "AddFTP" : "AddHTTP", page);
    connect(add, &PictureButton::clicked, this, [this, protocol] { addServer(protocol); });
    layout->addLayout(rightAligned(add));
    return page;
}

QWidget* TFLocalBase::buildNetBiosPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // Only the folder is set for NetBIOS. Its other edits are not created here, and typedEntry's
    // null check turns each one into an empty string.
    ProtocolFields& fields = fields_[ServerProtocol::NetBios];
    fields.folder = field(QStringLiteral("NetBIOSPath"), QStringLiteral("\\\\Server\\Store\\Internal\\"), page);
    form->addRow(QStringLiteral("Путь к контенту, включая папку Internal:"), fields.folder);
    layout->addLayout(form);
    layout->addStretch(1);
    auto* add = button(PictureButton::Kind::Ok, "Добавить в локальную базу", "AddNetBIOS", page);
    connect(add, &PictureButton::clicked, this, [this] { addServer(ServerProtocol::NetBios); });
    layout->addLayout(rightAligned(add));
    return page;
}

QWidget* TFLocalBase::buildInfoPage()
{
    auto* page = new QWidget(pages_);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    // The labels show these placeholders until showVersion fills them after an upgrade.
    version_ = new QLabel(QStringLiteral("0.0"), page);
    version_->setObjectName(QStringLiteral("BaseVersion"));
    build_ = new QLabel(QStringLiteral("000"), page);
    build_->setObjectName(QStringLiteral("BaseBuild"));
    form->addRow(QStringLiteral("Версия базы:"), version_);
    form->addRow(QStringLiteral("Номер Билда:"), build_);
    layout->addLayout(form);
    auto* upgrade = button(PictureButton::Kind::Other, "Обновить базу", "UpgradeBase", page);
    connect(upgrade, &PictureButton::clicked, this, [this] { upgradeSchema(); });
    layout->addLayout(rightAligned(upgrade));
    layout->addStretch(1);
    return page;
}

void TFLocalBase::prepareAtStartup()
{
    // The LocalBase.mdb of a Windows installation is a Jet file: it is imported first. When
    // that fails the program goes on as without a local base.
    const JetStartupOutcome jet =
        BackgroundJob::run([this] { return JetImport::importAtStartup(context_, *pane_, nullptr); });
    JetImport::report(context_, jet);
    // An import that was tried and failed counts as a missing base, the same as a failed file
    // check. In both cases the role-map tab is hidden, localBaseMissing is emitted and no upgrade
    // is attempted.
    if ((jet.attempted && !jet.imported) || !LocalBaseFile(context_.programFolder).checkAtStartup(context_.dialogs)) {
        pages_->setTabVisible(RoleMapPage, false);
        emit localBaseMissing();
        return;
    }
    upgradeSchema();
}

// A failing step is shown in the application's standard error box, as an exception of
// the original's upgrade was.
void TFLocalBase::upgradeSchema()
{
    const UpgradeOutcome outcome = BackgroundJob::run([this] { return schema_->upgrade(); });
    // The labels are refreshed even after a failure, so they show whatever version the schema
    // reached.
    showVersion();
    if (!outcome.succeeded())
        QMessageBox::critical(this, QApplication::applicationName(), text(*outcome.error));
}

void TFLocalBase::showVersion()
{
    version_->setText(text(schema_->labels().version));
    build_->setText(text(schema_->labels().build));
}

void TFLocalBase::listServers()
{
    try {
        // If the listing throws, showServers is not reached and the grid keeps its previous
        // listing. Only the failure lines are logged.
        showServers(BackgroundJob::run([this] { return servers_->list(); }));
    } catch (const std::exception& error) {
        log_->addLine(LocalBaseServers::FailureLine);
        log_->addLine(error.what());
    }
}

void TFLocalBase::addServer(ServerProtocol protocol)
{
    const ServerEntry entry = typedEntry(protocol);
    // An empty optional from add leaves the grid unchanged. Otherwise the returned full listing
    // replaces it.
    if (const auto servers = BackgroundJob::run([&] { return servers_->add(entry, protocol); }))
        showServers(*servers);
}

void TFLocalBase::deleteSelectedServer()
{
    // With no current row, an empty optional is passed, and serverIdOf decides what that means.
    std::optional<std::size_t> row;
    if (grid_->currentRow() >= 0)
        row = static_cast<std::size_t>(grid_->currentRow());
    // The id is looked up in shown_, not read from the grid, so the row index must refer to the
    // same listing that showServers last displayed.
    const auto serverId = LocalBaseServers::serverIdOf(shown_, row);
    if (const auto servers = BackgroundJob::run([&] { return servers_->remove(serverId); }))
        showServers(*servers);
}

// Like the data grid of the original, the grid stands on its first row after a listing.
void TFLocalBase::showServers(const SqlResult& servers)
{
    // shown_ is kept in step with the grid. deleteSelectedServer depends on grid row n being row n
    // of shown_.
    shown_ = servers;
    grid_->clear();
    grid_->setColumnCount(static_cast<int>(servers.columns.size()));
    grid_->setRowCount(static_cast<int>(servers.rows.size()));
    QStringList headers;
    for (const auto& column : servers.columns)
        headers << text(column);
    grid_->setHorizontalHeaderLabels(headers);
    // Each row fills only as many cells as it has values, so a short row leaves its trailing cells
    // empty.
    for (std::size_t row = 0; row < servers.rows.size(); ++row)
        for (std::size_t column = 0; column < servers.rows[row].size(); ++column)
            grid_->setItem(static_cast<int>(row), static_cast<int>(column),
                           new QTableWidgetItem(text(servers.rows[row][column].text())));
    GridColumns::fit(*grid_);
    if (!servers.rows.empty())
        grid_->setCurrentCell(0, 0);
}

ServerEntry TFLocalBase::typedEntry(ServerProtocol protocol) const
{
    // at() throws std::out_of_range for a protocol whose page was never built. The three build
    // functions add FTP, HTTP and NetBIOS.
    const ProtocolFields& fields = fields_.at(protocol);
    auto value = [](const QLineEdit* edit) { return edit ? edit->text().toStdString() : std::string(); };
    // The order is name, server, login, password, port, folder, which must match ServerEntry's
    // member order.
    return {value(name_),  value(fields.server),   value(fields.login),
            value(fields.password), value(fields.port), value(fields.folder)};
}

// The servers are listed once per showing, when the window first becomes active (or, as
// not every platform activates a shown window, right after it is shown). A listing that
// fails is reported once and not retried until the next showing.
void TFLocalBase::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // With a zero-delay timer, the listing runs after the show has been processed, when
    // isVisible() is already true.
    QTimer::singleShot(0, this, [this] { listOncePerShowing(); });
}

void TFLocalBase::hideEvent(QHideEvent* event)
{
    ModuleWindow::hideEvent(event);
    // A hide from the window system, such as minimising, is spontaneous and keeps the flag, so
    // restoring the window does not list again. A hide made by the program resets the flag.
    if (!event->spontaneous())
        listedThisShowing_ = false;
}

void TFLocalBase::changeEvent(QEvent* event)
{
    ModuleWindow::changeEvent(event);
    // Activation can come before or after the show timer fires. The flag makes sure whichever
    // comes second does nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        listOncePerShowing();
}

void TFLocalBase::listOncePerShowing()
{
    if (listedThisShowing_ || !isVisible())
        return;
    // The flag is set before listing, so a listing that fails is not retried until the next
    // showing.
    listedThisShowing_ = true;
    listServers();
}

}  // namespace zt
