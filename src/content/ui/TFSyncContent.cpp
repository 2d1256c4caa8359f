/*
 * Window that copies files from a chosen source folder into the content folders listed in
 * settings, with each pass run through BackgroundJob. runPass takes an options snapshot from the
 * widgets, then calls Distribution's freshPass or resume with the nested View. The View posts list
 * and pair-gauge changes back to the UI thread and hands over TransferGauges for byte progress and
 * stop requests. running_ guards against a second pass and blocks closing. automatic_ and
 * autoStarted_ make openForAutomaticDistribution start exactly one pass from the next showEvent.
 */
#include "content/ui/TFSyncContent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/PathText.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "content/core/DistributionView.h"
#include "content/ui/TransferGauges.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The window's side of a pass, called from the worker thread: list changes go to the UI
// thread in order; the byte gauge and Stop go through TransferGauges.
class TFSyncContent::View : public DistributionView {
public:
    // Holds a reference to the window, so it must not outlive it; the window owns it through
    // view_.
    explicit View(TFSyncContent& window) : window_(window) {}

    // The pane queues it behind the lines written before, like a line.
    void clearLog() override { window_.log_->replaceContent({}); }
    // files is captured by value, so the queued change keeps its own copy after the worker moves
    // on.
    void showFiles(const std::vector<std::string>& files) override
    {
        onUi([w = &window_, files] {
            w->files_->clear();
            for (const auto& file : files)
                w->files_->addItem(qt(file));
        });
    }
    void select(int folder, int file) override
    {
        onUi([w = &window_, folder, file] {
            // A negative folder leaves the folder selection unchanged; only the file row is always
            // set.
            if (folder >= 0)
                w->folders_->setCurrentRow(folder);
            w->files_->setCurrentRow(file);
        });
    }
    void showPairs(std::int64_t done, std::int64_t total) override
    {
        onUi([w = &window_, done, total] {
            w->pairs_->setMaximum(static_cast<int>(total));
            // Clamped so the value never exceeds the maximum: done 12, total 10 shows 10 of 10.
            w->pairs_->setValue(static_cast<int>(std::min(done, total)));
        });
    }
    Progress& copyProgress() override { return *window_.gauges_; }

private:
    template <class Change>
    void onUi(Change change)
    {
        QMetaObject::invokeMethod(&window_, std::move(change), Qt::QueuedConnection);
    }
    TFSyncContent& window_;
};

TFSyncContent::TFSyncContent(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Распределение контента"), parent),
      context_(context),
      log_(new LogPane(this)),
      view_(std::make_unique<View>(*this)),
      distribution_(context, *log_)
{
    log_->setObjectName(QStringLiteral("Log"));
    gauges_ = new TransferGauges(this);
    buildControls();
    // bindFile needs bytes_, which buildControls creates, so it must come after it.
    gauges_->bindFile(bytes_);
    fillFolders();
    deleteAfter_->setChecked(context_.settings.deleteFromTemp);
    // Start state: start visible, stop and resume hidden, options enabled.
    showButtons(false, false);
    resize(760, 560);
}

TFSyncContent::~TFSyncContent() = default;

void TFSyncContent::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* folderBox = new QGroupBox(QStringLiteral("Папки с контентом"), this);
    folders_ = new QListWidget(folderBox);
    folders_->setObjectName(QStringLiteral("ListBox1"));
    (new QVBoxLayout(folderBox))->addWidget(folders_);
    auto* fileBox = new QGroupBox(QStringLiteral("Файлы для распределения"), this);
    files_ = new QListWidget(fileBox);
    files_->setObjectName(QStringLiteral("ListBox2"));
    (new QVBoxLayout(fileBox))->addWidget(files_);
    lists->addWidget(folderBox, 3);
    lists->addWidget(fileBox, 2);
    layout->addLayout(lists, 2);
    layout->addWidget(buildSourceBox());

    pairs_ = new QProgressBar(this);
    pairs_->setObjectName(QStringLiteral("Gauge1"));
    bytes_ = new QProgressBar(this);
    bytes_->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(pairs_);
    layout->addWidget(bytes_);
    layout->addWidget(log_, 3);
    log_->setReadOnly(true);

    auto* buttons = new QHBoxLayout;
    start_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Начать синхронизацию"), this);
    start_->setObjectName(QStringLiteral("Button1"));
    stop_ = new PictureButton(PictureButton::Kind::Cancel, QStringLiteral("Остановить"), this);
    stop_->setObjectName(QStringLiteral("Button3"));
    resume_ = new PictureButton(PictureButton::Kind::Other, QStringLiteral("Вознобновить"), this);
    resume_->setObjectName(QStringLiteral("Button4"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setMinimumWidth(220);
    buttons->addWidget(status_);
    buttons->addStretch(1);
    buttons->addWidget(resume_);
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    layout->addLayout(buttons);
    connect(start_, &PictureButton::clicked, this, &TFSyncContent::startFreshPass);
    connect(stop_, &PictureButton::clicked, this, &TFSyncContent::stopPass);
    connect(resume_, &PictureButton::clicked, this, &TFSyncContent::resumePass);
}

QWidget* TFSyncContent::buildSourceBox()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* pathColumn = new QVBoxLayout;
    pathColumn->addWidget(new QLabel(QStringLiteral("Папка, из которой распределять:"), box));
    path_ = new QComboBox(box);
    path_->setObjectName(QStringLiteral("Path"));
    path_->setEditable(true);
    // Text typed into the source path is replaced by what CheckStoredPath returns for it; an empty
    // text is left as is.
    connect(path_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!path_->currentText().isEmpty())
            path_->setEditText(qt(CheckStoredPath(path_->currentText().toStdString())));
    });
    pathColumn->addWidget(path_);
    listSource_ = new QCheckBox(QStringLiteral("Обновить из папки для скачки"), box);
    listSource_->setObjectName(QStringLiteral("CheckBox1"));
    listSource_->setChecked(true);
    // Always checked and disabled, so every pass gets listSource = true.
    listSource_->setEnabled(false);
    deleteAfter_ = new QCheckBox(QStringLiteral("Удалять после копирования"), box);
    deleteAfter_->setObjectName(QStringLiteral("CheckBox2"));
    pathColumn->addWidget(listSource_);
    pathColumn->addWidget(deleteAfter_);
    row->addLayout(pathColumn, 1);

    auto* group = new QGroupBox(QStringLiteral("Если файл существует"), box);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* radios = new QVBoxLayout(group);
    skip_ = new QRadioButton(QStringLiteral("Пропускать"), group);
    replace_ = new QRadioButton(QStringLiteral("Заменить"), group);
    // Replace is the default; skipExisting is true only when the user picks Skip.
    replace_->setChecked(true);
    radios->addWidget(skip_);
    radios->addWidget(replace_);
    row->addWidget(group);
    return box;
}

// The folder list is rebuilt from settings. The path combo offers the download folder, plus the
// UPR folder when one is set, and keeps any text already entered; an empty text becomes the
// download folder.
void TFSyncContent::fillFolders()
{
    folders_->clear();
    for (const auto& folder : distribution_.settingsFolders())
        folders_->addItem(qt(folder));
    const QString current = path_->currentText();
    path_->clear();
    path_->addItem(qt(context_.settings.pathDownLoadContent));
    if (!context_.settings.uprFolder.empty())
        path_->addItem(qt(context_.settings.uprFolder));
    path_->setEditText(current.isEmpty() ? qt(context_.settings.pathDownLoadContent) : current);
}

void TFSyncContent::openForAutomaticDistribution()
{
    // While a pass runs, a new automatic request only raises the window and logs a note; no pass
    // is queued.
    if (running_) {
        show();
        raise();
        log_->addLine("Распределение уже идёт: скачанные файлы будут распределены следующим проходом.");
        return;
    }
    automatic_ = true;
    // Resetting autoStarted_ lets the next showEvent start one pass; delete-after-copy is forced
    // on for automatic runs.
    autoStarted_ = false;
    status_->setText(QString::fromUtf8(AutomaticStatus));
    deleteAfter_->setChecked(true);
    context_.events.sendlog("Запустил автоматическое копирование.");
    show();
    raise();
    activateWindow();
}

void TFSyncContent::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // The lists and path are not rebuilt while a pass is working with them.
    if (!running_)
        fillFolders();
    // An automatic distribution starts once; a stopped pass is not restarted by the
    // window merely becoming active again.
    if (automatic_ && !autoStarted_ && !running_) {
        autoStarted_ = true;
        // Queued, so the pass starts after the show event has returned instead of inside it.
        QMetaObject::invokeMethod(this, &TFSyncContent::startFreshPass, Qt::QueuedConnection);
    }
}

bool TFSyncContent::confirmClose()
{
    // While a pass runs, closing only requests a stop and is refused; the window can be closed
    // once the pass has ended.
    if (!running_)
        return true;
    stopPass();
    return false;
}

DistributionOptions TFSyncContent::options() const
{
    // Read on the UI thread before the job starts, so the pass works on a copy of the widget
    // state.
    DistributionOptions o;
    o.source = path_->currentText().toStdString();
    o.skipExisting = skip_->isChecked();
    o.listSource = listSource_->isChecked();
    o.deleteAfterCopy = deleteAfter_->isChecked();
    return o;
}

void TFSyncContent::startFreshPass() { runPass(true); }

void TFSyncContent::resumePass() { runPass(false); }

void TFSyncContent::stopPass()
{
    gauges_->requestStop();
}

void TFSyncContent::runPass(bool fresh)
{
    // A click while a pass is running returns without starting another.
    if (running_)
        return;
    running_ = true;
    showButtons(true, false);
    // The path is checked the same way as when editing finishes, in case the user started the pass
    // without leaving the field.
    if (!path_->currentText().isEmpty())
        path_->setEditText(qt(CheckStoredPath(path_->currentText().toStdString())));
    const DistributionOptions passOptions = options();
    gauges_->begin();
    // Starts as Failed, so a pass that throws also offers Resume afterwards.
    PassOutcome outcome = PassOutcome::Failed;
    try {
        outcome = BackgroundJob::runInteractive([&] {
            return fresh ? distribution_.freshPass(passOptions, *view_) : distribution_.resume(passOptions, *view_);
        });
    } catch (const std::exception& error) {
        log_->addLine(error.what());
    }
    gauges_->end();
    running_ = false;
    // Resume is offered only after a Stopped or Failed outcome, not after a pass that completed.
    showButtons(false, outcome == PassOutcome::Stopped || outcome == PassOutcome::Failed);
}

void TFSyncContent::showButtons(bool runningNow, bool resumable)
{
    stop_->setVisible(runningNow);
    start_->setVisible(!runningNow);
    // resumable only counts when not running; the option controls are locked for the whole pass.
    resume_->setVisible(!runningNow && resumable);
    path_->setEnabled(!runningNow);
    skip_->setEnabled(!runningNow);
    replace_->setEnabled(!runningNow);
    deleteAfter_->setEnabled(!runningNow);
}

}  // namespace zt
