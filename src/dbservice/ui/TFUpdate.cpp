/*
 * Runs the program's update window: version labels, a three-item choice of change lists, three
 * download buttons and an HTML page of changes. Each action hands work to the SelfUpdate module
 * through runWork, which asks the WindowWorkGuard for a run, disables the window and runs the work
 * on a BackgroundJob, showing any std::exception in an error dialog. The module reports back
 * through the show methods and endProgram, each of which posts its widget change to the window's
 * thread with runOnThreadOf. Downloads go through UiFetcher, which makes the real fetcher's calls
 * on that thread. The constructor starts a version check at once.
 */
#include "dbservice/ui/TFUpdate.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "dbservice/core/ChangeListPage.h"
#include "dbservice/core/LocalBaseReplace.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/HtmlView.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowWorkGuard.h"
#include "widgets/UiThread.h"

namespace zt {

// The fast-download window is a window: it is shown from the UI thread, while the module
// asks for it from its worker.
class TFUpdate::UiFetcher : public UpdateFetcher {
public:
    // Wraps the given fetcher so that each fetch call is made on the window's thread.
    UiFetcher(TFUpdate& window, UpdateFetcher& fetcher) : window_(window), fetcher_(fetcher) {}
    bool fetch(const std::vector<std::string>& needFiles, const std::vector<std::string>& saveAs) override
    {
        // failed is captured by reference and read after runOnThreadOf returns, so the fetcher's
        // result is passed back unchanged; it starts as true, so a call that does not run leaves
        // true.
        bool failed = true;
        runOnThreadOf(window_, [&] { failed = fetcher_.fetch(needFiles, saveAs); });
        return failed;
    }

private:
    TFUpdate& window_;
    UpdateFetcher& fetcher_;
};

// The module gets the program version from the session and this process's id.
TFUpdate::TFUpdate(AppContext& context, UpdateFetcher& fetcher, std::function<void()> quit, QWidget* parent)
    : ModuleWindow(QStringLiteral("Информация об обновлении"), parent), context_(context),
      fetcher_(std::make_unique<UiFetcher>(*this, fetcher)), quit_(std::move(quit)),
      module_(std::make_unique<SelfUpdate>(context, context.session.programVersion,
                                           static_cast<long>(QCoreApplication::applicationPid())))
{
    // Controls come before the guard and the first run, since buildVersionBox reads
    // module_->version() and the work shows its results in these widgets.
    buildControls();
    // The guard gets activate as its callback; activate runs its job through runJob, so it does
    // not ask this guard for a run.
    guard_ = new WindowWorkGuard(*this, [this] { activate(); });
    // The version check starts from the constructor; runJob returns only after BackgroundJob::run
    // has returned.
    runWork([this] { module_->checkVersion(*this, *fetcher_); });
}

TFUpdate::~TFUpdate() = default;

void TFUpdate::buildControls()
{
    page_ = new HtmlView(this);
    page_->setObjectName(QStringLiteral("WebBrowser1"));
    page_->setFixedSize(785, 305);
    page_->showPage(QString::fromUtf8(ChangeListPage::EmptyPage));

    // The boxes share the width of the page below, so the row has no empty end.
    auto* top = new QHBoxLayout;
    top->addWidget(buildVersionBox(), 1);
    top->addWidget(buildHistoryBox(), 1);
    top->addWidget(buildButtons());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(page_);
    // With SetFixedSize the window takes the layout's size hint, so with the page fixed at 785 by
    // 305 the window cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TFUpdate::buildVersionBox()
{
    auto* box = new QGroupBox(QStringLiteral("Версия программы"), this);
    const auto value = [box](const char* name, const QString& text) {
        auto* label = new QLabel(text, box);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(90);
        return label;
    };
    const ProgramVersionText& version = module_->version();
    current_ = value("CurrentVersion", QString::fromStdString(version.current));
    build_ = value("Build", QString::fromStdString(version.build));
    // Shows SelfUpdate::NotFetched until the module calls showLatestVersion.
    latest_ = value("LatestVersion", QString::fromLatin1(SelfUpdate::NotFetched));
    newChanges_ = value("NewChanges", QStringLiteral("0"));
    auto* grid = new QGridLayout(box);
    // values and captions match by index; each holds four entries, the loop's bound.
    const QLabel* values[] = {current_, build_, latest_, newChanges_};
    const char* captions[] = {"Текущая версия:", "Билд:", "Последняя версия:", "Новых изменений:"};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(captions[row]), box), row, 0);
        grid->addWidget(const_cast<QLabel*>(values[row]), row, 1);
    }
    return box;
}

QWidget* TFUpdate::buildHistoryBox()
{
    auto* box = new QGroupBox(QStringLiteral("История изменений"), this);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    history_ = new QButtonGroup(this);
    auto* column = new QVBoxLayout(box);
    const char* items[] = {"Изменения в этом билде", "Изменения в новом билде", "Полный лог изменений"};
    for (int id = 0; id < 3; ++id) {
        auto* item = new QRadioButton(QString::fromUtf8(items[id]), box);
        // Ids 0, 1 and 2 are cast to ChangeList in chooseList and showChangeListChoice, so the
        // item order must follow those enum values.
        item->setObjectName(QStringLiteral("History%1").arg(id));
        history_->addButton(item, id);
        column->addWidget(item);
    }
    connect(history_, &QButtonGroup::idClicked, this, [this](int id) { chooseList(id); });
    return box;
}

QWidget* TFUpdate::buildButtons()
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    const auto button = [&](const char* name, PictureButton::Kind kind, const char* caption) {
        auto* made = new PictureButton(kind, QString::fromUtf8(caption), panel);
        made->setObjectName(QString::fromLatin1(name));
        made->setFixedSize(210, 25);
        column->addWidget(made);
        return made;
    };
    downloadNew_ = button("DownloadRelease", PictureButton::Kind::Ok, "Загрузить новую версию");
    downloadBeta_ = button("DownloadBeta", PictureButton::Kind::Other, "Загрузить бета-версию");
    downloadBase_ = button("DownloadLocalBase", PictureButton::Kind::Other, "Загрузить локальную базу");
    column->addStretch(1);
    connect(downloadNew_, &QAbstractButton::clicked, this, [this] { downloadNewVersion(); });
    connect(downloadBeta_, &QAbstractButton::clicked, this, [this] { downloadBeta(); });
    connect(downloadBase_, &QAbstractButton::clicked, this, [this] { downloadLocalBase(); });
    return panel;
}

void TFUpdate::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // Centres the window on the primary screen's available area at each show; with no primary
    // screen it stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TFUpdate::versionAndBuild() const
{
    // Joins version and build with a dot, for example "2.4" and "117" give "2.4.117".
    return current_->text() + QLatin1Char('.') + build_->text();
}

template <class Work>
void TFUpdate::runWork(Work&& work)
{
    // When the guard refuses the run, the work is dropped without any message.
    WindowWorkGuard::Run run(*guard_);
    if (run.started())
        runJob(std::forward<Work>(work));
}

template <class Work>
void TFUpdate::runJob(Work&& work)
{
    // The window is disabled for the job and enabled again even when the job throws, since the
    // exception is caught below.
    setEnabled(false);
    try {
        BackgroundJob::run(std::forward<Work>(work));
    } catch (const std::exception& error) {
        // Only std::exception is caught; its text is shown in an error dialog.
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
    }
    setEnabled(true);
}

// The guard counts the activation as its run already.
void TFUpdate::activate()
{
    runJob([this] { module_->activate(*this); });
}

void TFUpdate::chooseList(int id)
{
    // Afterwards the module's selectedList, not the click, decides which item stays checked.
    runWork([this, id] { module_->selectChangeList(static_cast<ChangeList>(id), *this); });
    // A click refused while other work ran leaves the item the list on the page belongs to.
    const auto shown = module_->selectedList();
    // Example: list 1 is on the page and item 2 is clicked while a download runs; the run is
    // refused, checkedId is 2, so item 1 is checked again.
    if (shown && history_->checkedId() != static_cast<int>(*shown))
        history_->button(static_cast<int>(*shown))->setChecked(true);
}

void TFUpdate::downloadNewVersion()
{
    runWork([this] { module_->downloadNewVersion(*this, *fetcher_); });
}

void TFUpdate::downloadBeta()
{
    runWork([this] { module_->downloadBeta(*this, *fetcher_); });
}

void TFUpdate::downloadLocalBase()
{
    // arrived is set by the work through its reference; it stays false when the guard refuses the
    // run or the work throws, so nothing is installed then.
    bool arrived = false;
    runWork([&] { arrived = module_->downloadLocalBase(*fetcher_); });
    if (arrived)
        installLocalBase();
}

void TFUpdate::installLocalBase()
{
    runWork([this] {
        // The archiver is located anew for each install.
        const Archiver archiver(context_.launcher, Archiver::locate());
        LocalBaseReplace replace(context_, archiver);
        const ArchiveOutcome outcome = replace.install(context_.file(SelfUpdate::LocalBaseArchive));
        if (outcome.ok) {
            context_.events.sendlog("Успешно обновил локальную базу");
            std::vector<std::string> lines{"Локальная база обновлена."};
            if (replace.imported()) {  // the archive held a Jet base
                // For an archive that held a Jet base, the lines come from importedMessage with
                // the first replaced; front() needs importedMessage to give at least one line.
                lines = JetImport::importedMessage(*replace.imported());
                lines.front() = "Локальная база из архива была в формате Microsoft Access и перенесена в SQLite.";
            }
            // The backup file name is added on both success paths.
            lines.push_back(std::string("Прежняя база сохранена в файле ") + LocalBaseReplace::BackupName + ".");
            context_.dialogs.tell("Сообщение", DialogIcon::Info, lines);
            return;
        }
        context_.events.sendlog("Не смог обновить локальную базу");
        // The failure dialog carries outcome.reason, the text the install gave.
        context_.dialogs.tell("Ошибка", DialogIcon::Error,
                              {"Не удалось распаковать локальную базу; прежняя база осталась на месте.",
                               "Описание ошибки:", outcome.reason});
    });
}

void TFUpdate::showLatestVersion(const std::string& version)
{
    // Called from the module's worker; the version is turned into a QString captured by value, so
    // the posted lambda keeps its own copy of the text.
    runOnThreadOf(*this, [this, text = QString::fromStdString(version)] { latest_->setText(text); });
}

void TFUpdate::showNewChanges(std::size_t count)
{
    runOnThreadOf(*this, [this, count] { newChanges_->setText(QString::number(count)); });
}

void TFUpdate::showChangeListChoice(ChangeList list)
{
    runOnThreadOf(*this, [this, list] {
        // A list value without a button in the group gives null, and then nothing is checked.
        if (QAbstractButton* item = history_->button(static_cast<int>(list)))
            item->setChecked(true);
    });
}

void TFUpdate::showPage(const std::string& html)
{
    runOnThreadOf(*this, [this, page = QString::fromStdString(html)] { page_->showPage(page); });
}

void TFUpdate::endProgram()
{
    runOnThreadOf(*this, [this] {
        // The quit callback is used when one was given; otherwise the Qt event loop exits with
        // code 0.
        if (quit_)
            quit_();
        else
            QCoreApplication::exit(0);
    });
}

}  // namespace zt
