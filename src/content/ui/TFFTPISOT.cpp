/*
 * Builds the content download window and runs downloads through ContentDownload, while
 * ProductListMenus handles list imports through four callbacks into this window. TransferGauges is
 * bound to the file and list gauges and is shared by the download run, the list menus and stop.
 * running_ is set by download and by the list menus' busy callback. While it is set, showing the
 * window refills nothing, a handed-over list is ignored and closing becomes a stop request. A list
 * handed over through context_.downloadList is queued onto this object before it is applied. When
 * a finished download asks for distribution, the window hides and emits distributionRequested.
 */
#include "content/ui/TFFTPISOT.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "common/PathText.h"
#include "config/core/AppContext.h"
#include "config/core/SettingsService.h"
#include "platform/SqlClient.h"
#include "content/core/ContentDownload.h"
#include "content/core/ContentServerList.h"
#include "content/core/DownloadList.h"
#include "content/core/ProductFileName.h"
#include "content/ui/ProductListMenus.h"
#include "content/ui/TransferGauges.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

// fromStdString reads the bytes as UTF-8.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// Only the weight of the label's own font is changed, so family and size stay as inherited.
QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The list memo: its lines get ".zip" when it loses focus.
class ListMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // buildListSide sets onLeave to normaliseList. The function is tested before the call, so a
    // memo without one just loses focus.
    std::function<void()> onLeave;

protected:
    void focusOutEvent(QFocusEvent* event) override
    {
        // The base handler runs first, so focus handling is complete before the list text is
        // rewritten.
        QPlainTextEdit::focusOutEvent(event);
        if (onLeave)
            onLeave();
    }
};

}  // namespace

TFFTPISOT::TFFTPISOT(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Скачивание контента "), parent), context_(context)
{
    // log_ and gauges_ must exist before buildControls places the log and buildMenus hands both to
    // ProductListMenus. showButtons needs every button and field built.
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    gauges_ = new TransferGauges(this);
    buildControls();
    buildMenus();
    gauges_->bindFile(fileGauge_, fileName_, fileSize_, fileLoaded_);
    gauges_->bindList(listGauge_);
    showButtons(false);
    if (context_.downloadList)
        context_.downloadList->attach([this](bool start) {
            QMetaObject::invokeMethod(this, [this, start] { takeHandedOverList(start); }, Qt::QueuedConnection);
        });
    resize(900, 640);
}

TFFTPISOT::~TFFTPISOT()
{
    // Attaching an empty function replaces the callback that captured this window.
    if (context_.downloadList)
        context_.downloadList->attach({});
}

void TFFTPISOT::buildControls()
{
    // This layout becomes the window's layout, and buildMenus later reaches it through layout() to
    // add the menu bar.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(buildListSide(), 2);
    top->addWidget(buildServerSide(), 3);
    layout->addLayout(top, 3);
    layout->addWidget(buildOptions());
    listGauge_ = new QProgressBar(this);
    listGauge_->setObjectName(QStringLiteral("Gauge2"));
    layout->addWidget(listGauge_);
    layout->addWidget(log_, 2);
    log_->setReadOnly(true);

    auto* buttons = new QHBoxLayout;
    save_ = new PictureButton(PictureButton::Kind::Other, QStringLiteral("Сохранить настройки"), this);
    start_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Скачать файлы"), this);
    stop_ = new PictureButton(PictureButton::Kind::Cancel, QStringLiteral("Стоп"), this);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    layout->addLayout(buttons);
    connect(save_, &PictureButton::clicked, this, &TFFTPISOT::saveSettings);
    connect(start_, &PictureButton::clicked, this, &TFFTPISOT::download);
    connect(stop_, &PictureButton::clicked, this, &TFFTPISOT::stop);
}

QWidget* TFFTPISOT::buildListSide()
{
    auto* box = new QGroupBox(QStringLiteral("Список файлов"), this);
    auto* memo = new ListMemo(box);
    memo->onLeave = [this] { normaliseList(); };
    zipFiles_ = memo;
    zipFiles_->setObjectName(QStringLiteral("ZipFiles"));
    // buildMenus connects the context menu request to listMenu_.
    zipFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
    (new QVBoxLayout(box))->addWidget(zipFiles_);
    return box;
}

QWidget* TFFTPISOT::buildServerSide()
{
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    auto* serversBox = new QGroupBox(QStringLiteral("Серверы"), side);
    serverList_ = new QListWidget(serversBox);
    serverList_->setObjectName(QStringLiteral("ServerList"));
    serverList_->setContextMenuPolicy(Qt::CustomContextMenu);
    (new QVBoxLayout(serversBox))->addWidget(serverList_);
    // The row number is used as an index into servers_, which relies on loadServerList adding one
    // row per server in servers_ order.
    connect(serverList_, &QListWidget::currentRowChanged, this, &TFFTPISOT::showServerInfo);
    column->addWidget(serversBox, 3);

    auto* infoBox = new QGroupBox(QStringLiteral("Информация о сервере"), side);
    serverInfo_ = new QPlainTextEdit(infoBox);
    serverInfo_->setObjectName(QStringLiteral("ServerInfo"));
    serverInfo_->setReadOnly(true);
    (new QVBoxLayout(infoBox))->addWidget(serverInfo_);
    column->addWidget(infoBox, 2);

    auto* fileBox = new QGroupBox(QStringLiteral("Информация о файле"), side);
    auto* grid = new QGridLayout(fileBox);
    // These four widgets are bound to gauges_ by bindFile in the constructor.
    fileName_ = boldLabel(QString(), fileBox);
    fileName_->setObjectName(QStringLiteral("Label1"));
    fileSize_ = new QLabel(QStringLiteral("0"), fileBox);
    fileSize_->setObjectName(QStringLiteral("Label7"));
    fileLoaded_ = new QLabel(QStringLiteral("0"), fileBox);
    fileLoaded_->setObjectName(QStringLiteral("Label8"));
    fileGauge_ = new QProgressBar(fileBox);
    fileGauge_->setObjectName(QStringLiteral("Gauge1"));
    grid->addWidget(fileName_, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Размер:"), fileBox), 1, 0);
    grid->addWidget(fileSize_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Загружено:"), fileBox), 1, 2);
    grid->addWidget(fileLoaded_, 1, 3);
    grid->addWidget(fileGauge_, 2, 0, 1, 4);
    // Only the value columns stretch, so the captions keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    column->addWidget(fileBox);
    return side;
}

QWidget* TFFTPISOT::buildOptions()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("Временная папка для скачки контента с Инета:"), box));
    path_ = new QLineEdit(box);
    path_->setObjectName(QStringLiteral("Path"));
    connect(path_, &QLineEdit::editingFinished, this, [this] {
        // Empty text leaves both the field and settings untouched. Any other text is passed
        // through CheckStoredPath and written back into the field and the in-memory settings.
        if (path_->text().trimmed().isEmpty())
            return;  // an empty folder is refused by the run, never taken as "/"
        path_->setText(qt(CheckStoredPath(path_->text().toStdString())));
        context_.settings.pathDownLoadContent = path_->text().toStdString();
    });
    column->addWidget(path_);
    autoSync_ = new QCheckBox(QStringLiteral("Распределить в папки с контентом после скачивания"), box);
    autoSync_->setObjectName(QStringLiteral("CheckBox1"));
    deleteFromTemp_ = new QCheckBox(QStringLiteral("Удалить из временной папки после успешного копирования"), box);
    deleteFromTemp_->setObjectName(QStringLiteral("CheckBox2"));
    firstContent_ = new QCheckBox(QStringLiteral("Проверка наличия в первом контенте"), box);
    firstContent_->setObjectName(QStringLiteral("CheckBox4"));
    // Turning auto distribution off also unticks deleteFromTemp, whose own handler then writes
    // false into settings, and disables it. Turning it on only re-enables deleteFromTemp.
    connect(autoSync_, &QCheckBox::toggled, this, [this](bool on) {
        context_.settings.autoSyncContent = on;
        if (!on)
            deleteFromTemp_->setChecked(false);
        deleteFromTemp_->setEnabled(on);
    });
    connect(deleteFromTemp_, &QCheckBox::toggled, this, [this](bool on) { context_.settings.deleteFromTemp = on; });
    column->addWidget(autoSync_);
    column->addWidget(deleteFromTemp_);
    column->addWidget(firstContent_);
    row->addLayout(column, 1);

    auto* group = new QGroupBox(QStringLiteral("Если файл существует"), box);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* radios = new QVBoxLayout(group);
    skipExisting_ = new QRadioButton(QStringLiteral("Пропускать"), group);
    replaceExisting_ = new QRadioButton(QStringLiteral("Заменить"), group);
    replaceExisting_->setChecked(true);
    radios->addWidget(skipExisting_);
    radios->addWidget(replaceExisting_);
    // The group is disabled, so "Заменить" stays the selected choice.
    group->setEnabled(false);
    row->addWidget(group);
    return box;
}

void TFFTPISOT::buildMenus()
{
    auto* bar = new QMenuBar(this);
    // layout() is the QVBoxLayout from buildControls, so buildMenus must run after it.
    layout()->setMenuBar(bar);
    auto* listMenuBar = bar->addMenu(QStringLiteral("Список"));
    listMenuBar->addAction(QStringLiteral("Очистить список"), this, [this] { zipFiles_->clear(); });

    listMenu_ = new QMenu(this);
    listMenu_->addAction(QStringLiteral("Очистить"), this, [this] { zipFiles_->clear(); });
    connect(zipFiles_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { listMenu_->popup(zipFiles_->viewport()->mapToGlobal(at)); });

    // ProductListMenus gets four callbacks: read the list, write lines, report busy state and read
    // the download folder. The memo is hidden only when both busy and hideList are true, so
    // busy=true with hideList=false keeps it visible.
    lists_ = new ProductListMenus(context_, *log_, *gauges_, *this,
                                  {[this] { return fileList(); }, [this](const auto& lines) { setFileList(lines); },
                                   [this](bool busy, bool hideList) {
                                       running_ = busy;
                                       showButtons(busy);
                                       zipFiles_->setVisible(!(busy && hideList));
                                   },
                                   [this] { return path_->text().toStdString(); }});
    // The same list actions go into both the menu bar and the memo's context menu.
    lists_->addTo(*bar, *listMenu_);

    serverMenu_ = new QMenu(this);
    serverMenu_->addAction(QStringLiteral("Обновить список серверов"), this, &TFFTPISOT::loadServerList);
    serverMenu_->addAction(QStringLiteral("Выделить все"), this, [this] { checkAll(true); });
    serverMenu_->addAction(QStringLiteral("Снять выделение"), this, [this] { checkAll(false); });
    connect(serverList_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { serverMenu_->popup(serverList_->viewport()->mapToGlobal(at)); });
}

void TFFTPISOT::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // A window shown again during a run keeps its fields and server list as they are.
    if (running_)
        return;
    // The log keeps the last run's lines (shown again after the distribution it handed
    // over to); a new run clears it.
    refillFromSettings();
    // The server load is queued, so the show event returns before the list is read.
    QMetaObject::invokeMethod(this, &TFFTPISOT::loadServerList, Qt::QueuedConnection);
}

bool TFFTPISOT::confirmClose()
{
    if (!running_)
        return true;
    // During a run, a close only requests a stop and is refused. A close after the run ends is
    // allowed.
    stop();
    return false;
}

void TFFTPISOT::refillFromSettings()
{
    const Settings& settings = context_.settings;
    path_->setText(qt(settings.pathDownLoadContent));
    autoSync_->setChecked(settings.autoSyncContent);
    deleteFromTemp_->setEnabled(settings.autoSyncContent);
    // deleteFromTemp is ticked only when both settings are true, and it is enabled only with auto
    // distribution.
    deleteFromTemp_->setChecked(settings.autoSyncContent && settings.deleteFromTemp);
    firstContent_->setToolTip(settings.contentFolders.empty() ? QString() : qt(settings.contentFolders.front()));
    lists_->refresh();
    if (context_.session.operatingMode == OperatingModeName::Home) {
        // If the box was ticked, unticking it here fires toggled. That writes false into
        // autoSyncContent and unticks deleteFromTemp.
        autoSync_->setChecked(false);
        autoSync_->setEnabled(false);
    } else {
        autoSync_->setEnabled(true);
    }
}

void TFFTPISOT::loadServerList()
{
    ContentServerList list(context_, *log_);
    // The ticked names are collected after the load and before the list is cleared.
    servers_ = BackgroundJob::run([&] { return list.load(); });
    // The servers the user ticked stay ticked when the list is read again.
    QSet<QString> ticked;
    for (int i = 0; i < serverList_->count(); ++i)
        if (serverList_->item(i)->checkState() == Qt::Checked)
            ticked.insert(serverList_->item(i)->text());
    // Ticks are matched by name, so a server that is renamed loses its tick, and servers with the
    // same name share one.
    serverList_->clear();
    for (const auto& server : servers_) {
        auto* item = new QListWidgetItem(qt(server.name), serverList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

void TFFTPISOT::setServerChecked(int index, bool checked)
{
    // An index out of range gives a null item, and nothing changes.
    if (auto* item = serverList_->item(index))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFFTPISOT::checkAll(bool checked)
{
    for (int i = 0; i < serverList_->count(); ++i)
        setServerChecked(i, checked);
}

void TFFTPISOT::showServerInfo(int index)
{
    serverInfo_->clear();
    // An index of -1 after clearing, or one beyond servers_, leaves the info empty.
    if (index < 0 || index >= static_cast<int>(servers_.size()))
        return;
    for (const auto& line : ContentServerList::describe(servers_[index]))
        serverInfo_->appendPlainText(qt(line));
}

std::vector<std::string> TFFTPISOT::fileList() const
{
    std::vector<std::string> lines;
    // The memo text is split into raw lines, and ProductFileName::listLines turns them into the
    // list returned.
    for (const QString& line : zipFiles_->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return ProductFileName::listLines(lines);
}

void TFFTPISOT::setFileList(const std::vector<std::string>& lines)
{
    QStringList text;
    for (const auto& line : lines)
        text << qt(line);
    zipFiles_->setPlainText(text.join(QLatin1Char('\n')));
}

// Round-tripping through fileList makes the memo show exactly the lines a download would use.
void TFFTPISOT::normaliseList() { setFileList(fileList()); }

void TFFTPISOT::takeHandedOverList(bool start)
{
    // A list handed over during a run is dropped.
    if (running_)
        return;
    setFileList(context_.downloadList->lines());
    show();
    raise();
    if (start)
        QMetaObject::invokeMethod(this, &TFFTPISOT::download, Qt::QueuedConnection);
}

void TFFTPISOT::saveSettings()
{
    SettingsService service(context_, *log_);
    // The success line is logged only when saveSettings returns true.
    if (BackgroundJob::run([&] { return service.saveSettings(); }))
        log_->addLine("Настройки успешно сохранены.");
}

void TFFTPISOT::download()
{
    if (running_)
        return;
    // The memo is normalised first, so request.files matches the memo text.
    normaliseList();
    DownloadRequest request;
    request.files = fileList();
    request.servers = servers_;
    // Ticks are copied by position, bounded by both the list's row count and servers_ size.
    for (int i = 0; i < serverList_->count() && i < static_cast<int>(request.servers.size()); ++i)
        request.servers[i].checked = serverList_->item(i)->checkState() == Qt::Checked;
    request.downloadFolder = path_->text().toStdString();
    request.checkFirstContent = firstContent_->isChecked();
    request.autoDistribute = autoSync_->isChecked();

    // running_ and the buttons switch before the run starts, so a second click returns at the
    // check above.
    running_ = true;
    showButtons(true);
    log_->replaceContent({});
    gauges_->begin();
    ContentDownload run(context_, *log_, context_.newFtpClient, context_.http);
    DownloadOutcome outcome;
    try {
        outcome = BackgroundJob::runInteractive([&] { return run.run(request, *gauges_); });
    } catch (const std::exception& error) {
        log_->addLine(error.what());
    }
    // The gauges end and running_ resets whether the run succeeded or failed.
    gauges_->end();
    running_ = false;
    showButtons(false);
    if (outcome.distribute) {
        // The window hides before the signal is emitted, and a later showing leaves the log as the
        // run left it.
        hide();
        emit distributionRequested();
    }
}

void TFFTPISOT::stop()
{
    // The shared gauges carry the stop request to a download or an import. The SQL cancel is
    // issued only while ProductListMenus reports itself busy.
    gauges_->requestStop();
    if (lists_->busy())
        context_.sql.cancel();  // an import waiting for its statement ends at once
}

void TFFTPISOT::showButtons(bool runningNow)
{
    // Start and Stop swap places. Save, the memo, the server list and the folder field are locked
    // for the whole run.
    start_->setVisible(!runningNow);
    stop_->setVisible(runningNow);
    save_->setEnabled(!runningNow);
    zipFiles_->setReadOnly(runningNow);
    serverList_->setEnabled(!runningNow);
    path_->setEnabled(!runningNow);
}

}  // namespace zt
