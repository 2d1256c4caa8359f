/*
 * Drives the order-exchange window: it builds the controls, loads the exchanger settings each time
 * the window is shown, and runs OrderExchange's refresh or its three-stage run on a worker through
 * BackgroundJob. During a run the core talks only to the nested View. View passes gauge calls
 * straight to the shared TransferGauges and queues list, row and folder updates onto the window's
 * thread. busy_ gates activate, refresh and checkOrders. begin() sets it and swaps Обновить and
 * Проверить заказы for Стоп; end() clears it and restores them. A finished run that downloaded
 * files, with automatic synchronisation checked, hides the window and emits distributionRequested.
 */
#include "content/ui/TFFTPSend.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "common/PathText.h"
#include "config/core/AppContext.h"
#include "config/core/SettingsService.h"
#include "config/core/TranslatedError.h"
#include "content/core/OrderExchange.h"
#include "content/core/OrderExchangeView.h"
#include "content/ui/TransferGauges.h"
#include "platform/Dialogs.h"
#include "platform/SqlClient.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/TextGrid.h"

namespace zt {
namespace {

// QString::fromStdString reads the bytes as UTF-8, so the Cyrillic headers and paths survive the
// conversion.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// Text of the read-only memo at the top. buildTop joins these six entries with newlines in this
// order, and the long second entry may wrap.
constexpr const char* Description[] = {
    "Центр обмена ZIP-файлами между филиалами.",
    "Кнопка \"Проверить заказы\" раздает еще не отправленные файлы тем филиалам, которым они нужны, и "
    "забирает с файлообменника файлы, заказанные вашим филиалом.",
    "Проверка идет в три этапа:",
    "1. Проверка своих заказов на актуальность. Не нужные уже заказы удаляются.",
    "2. Раздача контента другим филиалам.",
    "3. Прием контента, который залили вам.",
};

// The server, login and folder fields only display what showExchanger writes, so they are made
// read-only and named here in one place.
QLineEdit* readOnlyEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// The core's view of the window: gauges through the shared transfer gauges, the list and
// the folder selection queued onto the UI thread.
class TFFTPSend::View : public OrderExchangeView {
public:
    // Both references point into the window: it owns the View through view_ and owns the gauges as
    // a child widget.
    View(TFFTPSend& window, TransferGauges& gauges) : window_(window), gauges_(gauges) {}

    // The gauge and stop calls are forwarded unchanged, without the queueing the list calls below
    // use.
    void setMaximum(std::int64_t maximum) override { gauges_.setMaximum(maximum); }
    void setPosition(std::int64_t position) override { gauges_.setPosition(position); }
    bool stopRequested() const override { return gauges_.stopRequested(); }
    void showFile(const std::string& name) override { gauges_.showFile(name); }
    void showListPosition(int index, int maximum) override { gauges_.showListPosition(index, maximum); }

    // Converts every order row to cells on the thread of the run. It then moves the whole vector
    // into a queued lambda, so the table model is replaced only on the window's thread. With three
    // orders the table gets four rows: the three converted ones plus the trailing blank one.
    void showList(const OrderList& list) override
    {
        std::vector<TextTableModel::Row> rows;
        // The +1 leaves room for the blank row appended after the loop.
        rows.reserve(list.size() + 1);
        for (const auto& row : list.rows())
            rows.push_back(OrderList::cells(row));
        rows.emplace_back();  // one empty row always stands last
        // Posted to window_ with a queued connection, so the lambda runs later in the window's
        // event loop, not on the caller's thread.
        QMetaObject::invokeMethod(
            &window_, [this, rows = std::move(rows)]() mutable { window_.grid_->table().setRows(std::move(rows)); },
            Qt::QueuedConnection);
    }
    // The cells are built before queuing and captured by value, so the OrderRow reference does not
    // need to outlive this call.
    void showRow(std::size_t index, const OrderRow& row) override
    {
        QMetaObject::invokeMethod(
            &window_,
            [this, index, cells = OrderList::cells(row)]() mutable {
                window_.grid_->table().setRow(static_cast<int>(index), std::move(cells));
            },
            Qt::QueuedConnection);
    }
    // Highlights the content folder the run is working on, again through a queued call so the list
    // widget is touched only on its own thread.
    void selectFolder(std::size_t index) override
    {
        QMetaObject::invokeMethod(
            &window_, [this, index] { window_.folders_->setCurrentRow(static_cast<int>(index)); },
            Qt::QueuedConnection);
    }

private:
    TFFTPSend& window_;
    TransferGauges& gauges_;
};

// Order matters here. log_ and gauges_ must exist before View and buildControls use them, and the
// gauges can be bound only after buildControls has created fileGauge_, total_, done_ and
// rowGauge_.
TFFTPSend::TFFTPSend(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Отправка/получение заказов"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setReadOnly(true);
    gauges_ = new TransferGauges(this);
    view_ = std::make_unique<View>(*this, *gauges_);
    buildControls();
    gauges_->bindFile(fileGauge_, nullptr, total_, done_);
    gauges_->bindList(rowGauge_);
    // The first exchange gets probes built from two null pointers. setNetworkProbes replaces it
    // once real probes are known.
    exchange_ = std::make_unique<OrderExchange>(context_, *log_, context_.newFtpClient,
                                                OrderExchange::probe(nullptr, nullptr));
    // Starts in the idle state: Обновить and Проверить заказы are visible and Стоп is hidden.
    showButtons(false);
    resize(800, 600);
}

TFFTPSend::~TFFTPSend() = default;

// Replaces the whole OrderExchange rather than updating the old one. The new exchange gets the
// same context, log and FTP client factory plus probes built from the two given pointers.
void TFFTPSend::setNetworkProbes(Pinger* pinger, TcpProbe* tcp)
{
    pinger_ = pinger;
    tcp_ = tcp;
    exchange_ = std::make_unique<OrderExchange>(context_, *log_, context_.newFtpClient,
                                                OrderExchange::probe(pinger_, tcp_));
}

// Lays out the order grid at stretch 3 beside the settings side at 2. Below come the options, the
// file and row gauges, the log at stretch 2 and the buttons.
void TFFTPSend::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTop());
    auto* middle = new QHBoxLayout;
    grid_ = new TextGrid(this);
    grid_->setObjectName(QStringLiteral("ZipFiles"));
    // OrderList::Header is read at indexes 0 to 3 for the four column titles.
    grid_->setColumns({{qt(OrderList::Header[0]), 100},
                       {qt(OrderList::Header[1]), 80},
                       {qt(OrderList::Header[2]), 70},
                       {qt(OrderList::Header[3]), 100}});
    grid_->verticalHeader()->setDefaultSectionSize(16);
    grid_->verticalHeader()->hide();
    // Starts with one blank row, which matches the trailing blank row that showList always
    // appends.
    grid_->table().setRows({TextTableModel::Row{}});
    middle->addWidget(grid_, 3);
    middle->addWidget(buildSettingsSide(), 2);
    layout->addLayout(middle, 3);
    layout->addWidget(buildOptions());
    fileGauge_ = new QProgressBar(this);
    fileGauge_->setObjectName(QStringLiteral("Gauge1"));
    rowGauge_ = new QProgressBar(this);
    rowGauge_->setObjectName(QStringLiteral("Gauge2"));
    layout->addWidget(fileGauge_);
    layout->addWidget(rowGauge_);
    layout->addWidget(log_, 2);
    layout->addWidget(buildButtons());
}

// Builds the description memo beside the byte statistics box.
QWidget* TFFTPSend::buildTop()
{
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    auto* memo = new QPlainTextEdit(top);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    QStringList text;
    for (const char* line : Description)
        text << QString::fromUtf8(line);
    memo->setPlainText(text.join(QLatin1Char('\n')));
    // The height fits eight text lines plus 12 pixels, which leaves room for the six entries and a
    // wrapped second line.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 8 + 12);
    row->addWidget(memo, 1);

    auto* stats = new QGroupBox(QStringLiteral("Стастистика файла"), top);
    stats->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(stats);
    // total_ and done_ are handed to gauges_->bindFile in the constructor, and the gauges write
    // the byte counts there.
    total_ = new QLabel(QStringLiteral("0"), stats);
    total_->setObjectName(QStringLiteral("Label4"));
    done_ = new QLabel(QStringLiteral("0"), stats);
    done_->setObjectName(QStringLiteral("Label6"));
    grid->addWidget(new QLabel(QStringLiteral("Всего байт:"), stats), 0, 0);
    grid->addWidget(total_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Обработано:"), stats), 1, 0);
    grid->addWidget(done_, 1, 1);
    grid->setColumnMinimumWidth(1, 110);
    row->addWidget(stats);
    return top;
}

// Builds the folder list, the download-folder field and the read-only exchanger fields.
QWidget* TFFTPSend::buildSettingsSide()
{
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Папки с контентом:"), side));
    folders_ = new QListWidget(side);
    folders_->setObjectName(QStringLiteral("ListBox1"));
    column->addWidget(folders_, 1);
    column->addWidget(new QLabel(QStringLiteral("Временная папка для скачки контента с FTP:"), side));
    path_ = new QLineEdit(side);
    path_->setObjectName(QStringLiteral("Path"));
    // A blank entry is ignored, so clearing the field keeps the previous pathDownLoadContent in
    // context_.settings.
    connect(path_, &QLineEdit::editingFinished, this, [this] {
        if (!path_->text().trimmed().isEmpty())
            context_.settings.pathDownLoadContent = path_->text().toStdString();
    });
    column->addWidget(path_);
    auto* exchanger = new QGridLayout;
    server_ = readOnlyEdit("Server", side);
    login_ = readOnlyEdit("Login", side);
    folder_ = readOnlyEdit("Folder", side);
    exchanger->addWidget(new QLabel(QStringLiteral("Сервер:"), side), 0, 0);
    exchanger->addWidget(server_, 0, 1);
    exchanger->addWidget(new QLabel(QStringLiteral("Логин:"), side), 1, 0);
    exchanger->addWidget(login_, 1, 1);
    exchanger->addWidget(new QLabel(QStringLiteral("Папка:"), side), 2, 0);
    exchanger->addWidget(folder_, 2, 1);
    column->addLayout(exchanger);
    return side;
}

// Builds the three option checkboxes.
QWidget* TFFTPSend::buildOptions()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    autoSync_ = new QCheckBox(QStringLiteral("Автоматически синхронизировать скачанный контент"), box);
    autoSync_->setObjectName(QStringLiteral("CheckBox1"));
    // noUpload_ has no connection to settings, which matches its caption: it is read only by
    // checkOrders for the current run.
    noUpload_ = new QCheckBox(QStringLiteral("Не раздавать контент в этот раз (не сохраняется в настройках)"), box);
    noUpload_->setObjectName(QStringLiteral("CheckBox2"));
    passive_ = new QCheckBox(
        QStringLiteral("Использовать пассивный режим при подключении (если ничего не качает)"), box);
    passive_->setObjectName(QStringLiteral("CheckBox3"));
    // These two checkboxes write context_.settings on every toggle, including toggles made from
    // code in fillFromSettings.
    connect(autoSync_, &QCheckBox::toggled, this, [this](bool on) { context_.settings.autoSyncContent = on; });
    connect(passive_, &QCheckBox::toggled, this, [this](bool on) { context_.settings.ftpPassive = on; });
    column->addWidget(autoSync_);
    column->addWidget(noUpload_);
    column->addWidget(passive_);
    return box;
}

// Builds the button row. showButtons never hides save_, so Сохранить настройки stays usable during
// a run.
QWidget* TFFTPSend::buildButtons()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    refresh_ = new PictureButton(PictureButton::Kind::Other, QStringLiteral("Обновить"), box);
    save_ = new PictureButton(PictureButton::Kind::Other, QStringLiteral("Сохранить настройки"), box);
    check_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Проверить заказы"), box);
    stop_ = new PictureButton(PictureButton::Kind::Cancel, QStringLiteral("Стоп"), box);
    refresh_->setObjectName(QStringLiteral("Button1"));
    save_->setObjectName(QStringLiteral("Button2"));
    check_->setObjectName(QStringLiteral("Button3"));
    stop_->setObjectName(QStringLiteral("Button4"));
    row->addStretch(1);
    for (auto* button : {refresh_, save_, check_, stop_})
        row->addWidget(button);
    connect(refresh_, &PictureButton::clicked, this, &TFFTPSend::refresh);
    connect(save_, &PictureButton::clicked, this, &TFFTPSend::saveSettings);
    connect(check_, &PictureButton::clicked, this, &TFFTPSend::checkOrders);
    connect(stop_, &PictureButton::clicked, this, &TFFTPSend::stop);
    return box;
}

// Each showing while idle queues activate, so the exchanger fields and local settings reload
// whenever the window reappears. The queued call runs only after showEvent has returned.
void TFFTPSend::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    if (!busy_)
        QMetaObject::invokeMethod(this, &TFFTPSend::activate, Qt::QueuedConnection);
}

bool TFFTPSend::confirmClose()
{
    // A run goes on in the hidden window; closing never stops it.
    return true;
}

// busy_ is checked again because the queued call can arrive after a run has started. A failure to
// load the exchanger settings is only logged, not shown in a dialog, and fillFromSettings still
// runs so the local fields are filled.
void TFFTPSend::activate()
{
    if (busy_)
        return;
    log_->addLine("Проверка настроек и подключения...");
    try {
        BackgroundJob::run([this] { exchange_->loadExchangerSettings(); });
        // Reached only when loading did not throw, so the fields never show half-loaded settings
        // after an error.
        showExchanger();
    } catch (const std::exception& error) {
        log_->addLine("Не удалось получить настройки из сервера Зарвел-ИК.");
        log_->addLine("Причина: " + TranslatedError::shown(context_.events, error.what()));
    }
    fillFromSettings();
}

// Skips blank folder entries and passes each other one through CheckPath before listing it.
void TFFTPSend::fillFromSettings()
{
    const Settings& settings = context_.settings;
    folders_->clear();
    for (const auto& folder : settings.contentFolders)
        if (!folder.empty())
            folders_->addItem(qt(CheckPath(folder)));
    path_->setText(qt(settings.pathDownLoadContent));
    autoSync_->setChecked(settings.autoSyncContent);
    passive_->setChecked(settings.ftpPassive);
    // In Home mode autoSync_ is forced off and noUpload_ on, and both are locked.
    // setChecked(false) fires toggled, so this also writes false into
    // context_.settings.autoSyncContent.
    const bool home = context_.session.operatingMode == OperatingModeName::Home;
    if (home) {
        autoSync_->setChecked(false);
        noUpload_->setChecked(true);
    }
    autoSync_->setEnabled(!home);
    noUpload_->setEnabled(!home);
}

// Copies server, login and folder from the settings the exchange last loaded.
void TFFTPSend::showExchanger()
{
    const ExchangerSettings& exchanger = exchange_->exchanger();
    server_->setText(qt(exchanger.server));
    login_->setText(qt(exchanger.login));
    folder_->setText(qt(exchanger.folder));
}

// path_ is locked during a run because checkOrders has already read it into the run's options.
void TFFTPSend::showButtons(bool busy)
{
    refresh_->setVisible(!busy);
    check_->setVisible(!busy);
    stop_->setVisible(busy);
    stop_->setEnabled(busy);
    path_->setEnabled(!busy);
}

// Sets busy_ before the UI changes, so an action queued meanwhile returns early.
void TFFTPSend::begin()
{
    busy_ = true;
    showButtons(true);
    gauges_->begin();
}

// Ends the gauges first, then clears busy_ and restores the idle buttons.
void TFFTPSend::end()
{
    gauges_->end();
    busy_ = false;
    showButtons(false);
}

// The same translated text goes to the log and to the error dialog.
void TFFTPSend::reportFailure(const std::string& what)
{
    const std::string shown = TranslatedError::shown(context_.events, what);
    log_->addLine(shown);
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {"Описание ошибки:", shown});
}

// Rereads the settings into the fields before the refresh. On failure end() runs before the
// dialog, so the buttons are restored while the message is up. Unlike checkOrders, a stopped
// refresh is reported as an ordinary error.
void TFFTPSend::refresh()
{
    if (busy_)
        return;
    begin();
    fillFromSettings();
    try {
        BackgroundJob::runInteractive([&] { return exchange_->refresh(*view_); });
        showExchanger();
    } catch (const std::exception& error) {
        end();
        reportFailure(error.what());
        return;
    }
    end();
}

// Gathers every option from the widgets on this thread before begin(), so the worker never reads a
// widget.
void TFFTPSend::checkOrders()
{
    if (busy_)
        return;
    // An empty folder is refused by the run, never taken as "/".
    if (!path_->text().trimmed().isEmpty())
        path_->setText(qt(CheckPath(path_->text().toStdString())));
    // The normalised path is written back before this point, so the field shows the same folder
    // that the run receives.
    OrderRunOptions options;
    for (int i = 0; i < folders_->count(); ++i)
        options.contentFolders.push_back(folders_->item(i)->text().toStdString());
    options.downloadFolder = path_->text().toStdString();
    // Home mode forces skipUpload even apart from the checkbox, which fillFromSettings has already
    // checked and locked.
    options.skipUpload = noUpload_->isChecked() || context_.session.operatingMode == OperatingModeName::Home;
    options.passive = passive_->isChecked();
    begin();
    OrderRunOutcome outcome;
    try {
        outcome = BackgroundJob::runInteractive([&] { return exchange_->run(options, *view_); });
        showExchanger();
    } catch (const std::exception& error) {
        // A statement that Stop cancelled is the end the user asked for, not a failure.
        const bool stopped = gauges_->stopRequested();
        end();
        if (stopped)
            log_->addLine("Обработка заказов прервана...");
        else
            reportFailure(error.what());
        return;
    }
    end();
    // Both conditions must hold. A run that downloaded 0 files keeps the window open even with
    // automatic synchronisation on. The window hides before the signal, so it is gone when the
    // distribution takes over.
    if (autoSync_->isChecked() && outcome.downloaded > 0) {
        hide();
        emit distributionRequested();
    }
}

// Disables Стоп so that a second click does nothing. The request reaches the core through
// View::stopRequested, and checkOrders tells a stop apart from a failure through the same flag.
void TFFTPSend::stop()
{
    stop_->setEnabled(false);
    gauges_->requestStop();
    context_.sql.cancel();  // a statement waiting on the server ends at once
}

// Not gated by busy_, so settings can be saved during a run. The confirmation is logged only when
// the job reports success.
void TFFTPSend::saveSettings()
{
    SettingsService service(context_, *log_);
    if (BackgroundJob::run([&] { return service.saveSettings(); }))
        log_->addLine("Настройки сохранены");
}

}  // namespace zt
