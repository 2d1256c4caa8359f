/*
 * Window for composing product orders and sending them to the orders server. The constructor lays
 * out the order side, the inert receive side, the send and stop buttons, the gauge and the log,
 * then builds the list menu and the ProductOrder core. activate loads the orders server and the
 * order file list. sendOrder reads the wanted-file list on the UI thread and passes it to
 * ProductOrder::send through BackgroundJob. busy_ is shared by activate, sendOrder, the list menu
 * and ProductListMenus: while it is set, send is hidden, stop is shown and the list is read-only.
 */
#include "content/ui/TFRequest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

#include "config/core/AppContext.h"
#include "content/core/ProductFileName.h"
#include "content/ui/ProductListMenus.h"
#include "content/ui/TransferGauges.h"
#include "platform/FtpClient.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

// Converts a std::string to QString with QString::fromStdString, which reads it as UTF-8.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// Makes a button of kind Other with a minimum size of 150 by 25. The object name lets the window's
// widgets be found by name.
PictureButton* button(const char* caption, const char* name, QWidget* parent)
{
    auto* made = new PictureButton(PictureButton::Kind::Other, QString::fromUtf8(caption), parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setMinimumHeight(25);
    made->setMinimumWidth(150);
    return made;
}

// A checkbox that is created disabled and is never enabled anywhere in the window, so it only
// shows its caption.
QCheckBox* inertBox(const char* caption, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setEnabled(false);
    return box;
}

}  // namespace

// The function-local static is built on the first call, so every call returns a reference to the
// same vector.
const std::vector<std::string>& TFRequest::descriptionLines()
{
    static const std::vector<std::string> lines{"Данный модуль позволяет создать и отправить заказ ",
                                                "учебных продуктов на сервер.После 5-10 минут модуль начнет ",
                                                "скачивать их с сервера.",
                                                "",
                                                "Ограничения:",
                                                "- Заказать за раз можно только 200 файлов.",
                                                "- Заказ хранится в течении двух суток.",
                                                "",
                                                "При полной загрузке списка заказа, вы можете заказать ",
                                                "другие файлы."};
    return lines;
}

TFRequest::TFRequest(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Модуль формирования/получения заказов учебных продуктов"), parent),
      context_(context),
      localBaseLog_(std::make_unique<ForwardingLogSink>())
{
    // The top row splits its width 3:2 between the order side and the receive side, and the log
    // gets a stretch of 2 against the top's 3.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(buildOrderSide(), 3);
    top->addWidget(buildReceiveSide(), 2);
    layout->addLayout(top, 3);

    auto* bottom = new QHBoxLayout;
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    gauge_->setValue(0);
    send_ = button("Отправить заказ", "Button1", this);
    send_->setKind(PictureButton::Kind::Ok);
    connect(send_, &QAbstractButton::clicked, this, [this] { sendOrder(); });
    stop_ = button("Стоп", "StopButton", this);
    stop_->setKind(PictureButton::Kind::Cancel);
    // Only one of send and stop is visible at a time; setBusy swaps them, so stop starts hidden.
    stop_->setVisible(false);
    connect(stop_, &QAbstractButton::clicked, this, [this] { stop(); });
    bottom->addWidget(gauge_, 1);
    bottom->addWidget(send_);
    bottom->addWidget(stop_);
    layout->addLayout(bottom);

    // log_ and gauges_ must exist before buildListMenu and the ProductOrder core, because both
    // take references to them.
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    layout->addWidget(log_, 2);

    gauges_ = new TransferGauges(this);
    // The single progress bar is bound as the file gauge of the TransferGauges that send and the
    // list menus report to.
    gauges_->bindFile(gauge_);
    buildListMenu();
    // The program entry may set the FTP client after the windows are built.
    core_ = std::make_unique<ProductOrder>(context_, *log_, *localBaseLog_, [this]() -> std::unique_ptr<FtpClient> {
        return context_.newFtpClient ? context_.newFtpClient() : nullptr;
    });
    // guard_ is given activate as its callback, and sendOrder only runs inside a
    // WindowWorkGuard::Run on it.
    guard_ = new WindowWorkGuard(*this, [this] { activate(); });
    resize(800, 600);
}

TFRequest::~TFRequest() = default;

QWidget* TFRequest::buildOrderSide()
{
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    description_ = new QPlainTextEdit(side);
    description_->setObjectName(QStringLiteral("Memo1"));
    description_->setReadOnly(true);
    QStringList text;
    for (const auto& line : descriptionLines())
        text << qt(line);
    description_->setPlainText(text.join(QLatin1Char('\n')));
    // The service's lines are shown as they are, each on one line.
    description_->setLineWrapMode(QPlainTextEdit::NoWrap);
    int widest = 0;
    for (const QString& line : text)
        widest = std::max(widest, description_->fontMetrics().horizontalAdvance(line));
    // Sizes the pane so the widest unwrapped line fits: for a widest line of 400 px and a frame of
    // 1 px, the minimum is 400 + 2 + 16 = 418 px.
    description_->setMinimumWidth(widest + 2 * description_->frameWidth() + 16);
    description_->setFixedHeight(175);
    layout->addWidget(description_);

    auto* form = new QFormLayout;
    server_ = new QLineEdit(side);
    server_->setObjectName(QStringLiteral("Server"));
    server_->setReadOnly(true);
    form->addRow(QStringLiteral("Сервер заказов:"), server_);
    orderFiles_ = new QComboBox(side);
    orderFiles_->setObjectName(QStringLiteral("ComboBox1"));
    form->addRow(QStringLiteral("Список заказов:"), orderFiles_);
    layout->addLayout(form);

    layout->addWidget(new QLabel(QStringLiteral("Файлы заказа (по одному в строке, меню по правой кнопке):"), side));
    zipFiles_ = new QPlainTextEdit(side);
    zipFiles_->setObjectName(QStringLiteral("ZipFiles"));
    // Custom policy: the menu from buildListMenu is popped up by the customContextMenuRequested
    // handler instead of the editor's default one.
    zipFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(zipFiles_, 1);
    return side;
}

// Fetching orders back from the server has no operation: these controls are only shown.
QWidget* TFRequest::buildReceiveSide()
{
    auto* side = new QGroupBox(QStringLiteral("Получение заказа"), this);
    auto* layout = new QVBoxLayout(side);
    receive_ = button("Получить заказ", "Button2", side);
    receive_->setEnabled(false);
    receive_->setToolTip(QStringLiteral("Получение заказов с сервера не поддерживается"));
    layout->addWidget(receive_);
    layout->addWidget(inertBox("Проверять файлы в первом хранилище", side));
    layout->addWidget(inertBox("Распределить в папки с контентом после скачивания", side));
    layout->addWidget(inertBox("Удалить из временной папки после успешного копирования", side));
    layout->addWidget(new QLabel(QStringLiteral("Временная папка для загрузки продуктов:"), side));
    downloadFolder_ = new QLineEdit(side);
    downloadFolder_->setObjectName(QStringLiteral("Path"));
    downloadFolder_->setReadOnly(true);
    layout->addWidget(downloadFolder_);

    auto* statistics = new QGroupBox(QStringLiteral("Статистика"), side);
    auto* form = new QFormLayout(statistics);
    ordered_ = new QLabel(QStringLiteral("-"), statistics);
    fetched_ = new QLabel(QStringLiteral("-"), statistics);
    form->addRow(QStringLiteral("Заказано:"), ordered_);
    form->addRow(QStringLiteral("Скачано:"), fetched_);
    layout->addWidget(statistics);
    layout->addStretch(1);
    return side;
}

// The list's menu: the waiting-list import of the order, and the imports and exports the
// download window has for the same list.
void TFRequest::buildListMenu()
{
    // ProductListMenus gets four callbacks: read the cleaned list, replace the list text, set the
    // busy state (optionally hiding the list), and read the download folder field.
    lists_ = new ProductListMenus(context_, *log_, *gauges_, *this,
                                  {[this] { return listLines(); }, [this](const auto& lines) { setListLines(lines); },
                                   [this](bool busy, bool hideList) { setBusy(busy, hideList); },
                                   [this] { return downloadFolder_->text().toStdString(); }});
    listMenu_ = new QMenu(this);
    // open and save return an empty path when the dialog is cancelled, which is why each action
    // checks for an empty path before calling the list menus. Both dialogs start in the program
    // folder.
    auto open = [this](const QString& filter) {
        const QString file = QFileDialog::getOpenFileName(this, QString(), qt(context_.programFolder.string()), filter);
        return file.isEmpty() ? std::filesystem::path() : std::filesystem::path(file.toStdString());
    };
    auto save = [this](const QString& filter) {
        const QString file = QFileDialog::getSaveFileName(this, QString(), qt(context_.programFolder.string()), filter);
        return file.isEmpty() ? std::filesystem::path() : std::filesystem::path(file.toStdString());
    };
    listMenu_->addAction(QStringLiteral("Импорт из TPRequest.xml"), this, [this, open] {
        if (const auto file = open(QStringLiteral("XML файлы (*.xml)")); !file.empty())
            lists_->importTpRequest(file);
    });
    listMenu_->addAction(QStringLiteral("Импорт из листа ожидания (нужные на текущий момент)"), this,
                         [this] { importWaitingList(); });
    listMenu_->addAction(QStringLiteral("Импорт из мешка листа ожидания (все возможные продукты)"), this,
                         [this] { lists_->importCatalogue(false); });
    listMenu_->addAction(QStringLiteral("Импорт из мешка листа ожидания с пропуском существующих файлов"), this,
                         [this] { lists_->importCatalogue(true); });
    listMenu_->addAction(QStringLiteral("Импорт из текстового файла"), this, [this, open] {
        if (const auto file = open(QStringLiteral("TXT файлы (*.txt)")); !file.empty())
            lists_->importText(file);
    });
    listMenu_->addSeparator();
    listMenu_->addAction(QStringLiteral("Экспорт в файл ADLSearch.xml для DC++"), this, [this] { lists_->exportAdl(); });
    listMenu_->addAction(QStringLiteral("Экспорт в текстовый файл"), this, [this, save] {
        if (const auto file = save(QStringLiteral("TXT файлы (*.txt)")); !file.empty())
            lists_->exportText(file);
    });
    listMenu_->addSeparator();
    listMenu_->addAction(QStringLiteral("Очистить"), this, [this] { zipFiles_->clear(); });
    connect(zipFiles_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The database imports need the branch's databases, which "Домашний" lacks.
        const bool home = context_.session.operatingMode == OperatingModeName::Home;
        for (QAction* action : listMenu_->actions())
            if (action->text().startsWith(QStringLiteral("Импорт из ")) && action->text().contains(QStringLiteral("лист")))
                action->setEnabled(!home && !busy_);
        // The click point is in viewport coordinates, so it is mapped from the viewport, not the
        // editor, to global coordinates.
        listMenu_->popup(zipFiles_->viewport()->mapToGlobal(at));
    });
}

// core_ already holds the forwarding sink from construction; this only sets the sink it forwards
// to.
void TFRequest::setLocalBaseLog(LogSink& log) { localBaseLog_->attach(&log); }

// hideList only matters while busy: setBusy(true, true) hides the list, and any setBusy(false, …)
// shows it again.
void TFRequest::setBusy(bool busy, bool hideList)
{
    busy_ = busy;
    send_->setVisible(!busy);
    stop_->setVisible(busy);
    zipFiles_->setReadOnly(busy);
    zipFiles_->setVisible(!(busy && hideList));
}

// The raw lines, blank ones included, are passed to ProductFileName::listLines. Its result is what
// gets sent and what ProductListMenus reads as the list.
std::vector<std::string> TFRequest::listLines() const
{
    std::vector<std::string> lines;
    for (const QString& line : zipFiles_->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return ProductFileName::listLines(lines);
}

// Replaces the whole list text with the given lines joined by newlines.
void TFRequest::setListLines(const std::vector<std::string>& lines)
{
    QStringList text;
    for (const auto& line : lines)
        text << qt(line);
    zipFiles_->setPlainText(text.join(QLatin1Char('\n')));
}

// With an empty select the combo keeps its default current item after the refill; a name that is
// not among the items leaves the selection where it is.
void TFRequest::fillOrderFiles(const std::string& select)
{
    // Emptied first: the list shows the folder as it is, each name once.
    orderFiles_->clear();
    for (const auto& name : core_->orderFiles())
        orderFiles_->addItem(qt(name));
    if (!select.empty())
        orderFiles_->setCurrentText(qt(select));
}

void TFRequest::activate()
{
    // Returns while a send or list operation has the window busy, so the server is not reloaded
    // under it.
    if (busy_)
        return;
    // The download folder field is refreshed from settings on each activation, because
    // ProductListMenus reads it through the callback.
    downloadFolder_->setText(qt(context_.settings.pathDownLoadContent));
    setBusy(true);
    try {
        // On any exception the server is cleared, so the server field empties and the order files
        // are not reloaded until the next activation or send.
        orderServer_ = BackgroundJob::run([this] { return core_->loadServer(); });
    } catch (const std::exception& error) {
        log_->addLine(error.what());
        orderServer_.reset();
    }
    setBusy(false);
    server_->setText(orderServer_ ? qt(orderServer_->host) : QString());
    if (orderServer_)
        fillOrderFiles();
}

void TFRequest::sendOrder()
{
    // Nothing starts unless the guard grants a run and no other operation holds busy_.
    WindowWorkGuard::Run run(*guard_);
    if (!run.started() || busy_)
        return;
    // The list is read on the UI thread before the job, so the job only works on this copy.
    const std::vector<std::string> lines = listLines();
    setBusy(true);
    gauges_->begin();
    OrderOutcome outcome;
    try {
        outcome = BackgroundJob::runInteractive([&] {
            // A server that failed to load at activation is tried again here, but only when there
            // is something to send. If it still cannot be loaded, the result is NotWritten and
            // nothing is sent.
            if (!orderServer_ && !lines.empty())
                orderServer_ = core_->loadServer();
            if (!orderServer_ && !lines.empty())
                return OrderOutcome{OrderOutcome::Result::NotWritten, {}};
            // With an empty list, send is called even when no server is loaded, and gets a default
            // OrderServer.
            return core_->send(lines, orderServer_.value_or(OrderServer{}), *gauges_);
        });
    } catch (const std::exception& error) {
        log_->addLine(error.what());
    }
    gauges_->end();
    setBusy(false);
    // The server field is refreshed because the job may have loaded the server.
    server_->setText(orderServer_ ? qt(orderServer_->host) : QString());
    // A written order's file is selected in the refreshed order list.
    if (!outcome.fileName.empty())
        fillOrderFiles(outcome.fileName);
}

void TFRequest::importWaitingList()
{
    lists_->importWaitingList();
}

void TFRequest::stop()
{
    // Stop only sets the request on the TransferGauges that the running send was given; the send
    // itself decides when to stop.
    gauges_->requestStop();
}

}  // namespace zt
