/*
 * Installs database backups on an SQL server from this window. Server records (the administrator's
 * server name and the four paths plus server location) are listed, loaded, saved and deleted
 * through BaseServerRecord. Any failure goes to one log-and-dialog helper. "Поиск бэкапов" fills
 * one chooser per RestoreBase::databases() entry in a background job. startInstallation runs only
 * when the WindowWorkGuard lets it, turns the widgets into a RestoreRequest and runs RestoreBase
 * with an Archiver through BackgroundJob::runInteractive. Depending on rolesAnswer, it may then
 * hand the server to the rights-repair window.
 */
#include "dbservice/ui/TFRestoreBase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>
#include <filesystem>

#include "common/PathText.h"
#include "config/core/AppContext.h"
#include "dbservice/core/Archiver.h"
#include "dbservice/core/BackupSearch.h"
#include "dbservice/ui/TFRescueLogins.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/ProgressBarPort.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {

namespace {

using Parts = AdminWindowParts;

const std::initializer_list<const char*> HelpLines = {
    "Данный модуль позволяет быстро установить ",
    "свежие базы, в частности, справочники на SQL ",
    "сервер.",
    "Для этого вы должны выбрать адрес сервера, ",
    "путь к бэкапам и выбрать бэкапы баз.",
    "",
    "Если бэкапы находятся в ZIP-архиве, программа ",
    "автоматически распакует перед установкой.",
    "",
    "Внимание!",
    "Программа распакует архив в папке с бэкапами, ",
    "поэтому там должны быть права на запись!",
    "После успешной распаковки программа удалит ",
    "распакованный бэкап.",
    "",
    "Если вы хотите что бы программа не удаляла и не ",
    "ставила какой-либо справочник, выберите в поле ",
    "<Не устанавливать>. Программа пропустит его ",
    "установку.",
};

// Creates a plain line edit whose object name is taken from name, so the widget can be looked up
// by that name.
QLineEdit* pathField(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

}  // namespace

TFRestoreBase::TFRestoreBase(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Установка баз"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    progress_ = new ProgressBarPort(this);
    progress_->setObjectName(QStringLiteral("Gauge"));

    Parts::arrange(*this, {buildServerBox(), buildPathBox()}, 1, {{buildChooserBox(), 0}, {buildHelpPanel(), 0}},
                   buildButtons(), progress_, log_);
    resize(1100, 700);

    // Start values are "/" for the backup folder, three empty paths, and the server on this
    // computer. The radio button is checked through showPaths.
    showPaths({"/", "", "", "", ServerLocation::ThisComputer});
    // The guard is created last, with listServers as its callback, after every widget it could
    // reach already exists. startInstallation asks it for permission through WindowWorkGuard::Run.
    guard_ = new WindowWorkGuard(*this, [this] { listServers(); });
}

TFRestoreBase::~TFRestoreBase() = default;

QWidget* TFRestoreBase::buildHelpPanel()
{
    auto* help = Parts::helpPanel(HelpLines, this);
    help->setMinimumWidth(370);
    return help;
}

QWidget* TFRestoreBase::buildServerBox()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Адрес SQL сервера:"), box), 0, 0);
    server_ = Parts::serverBox(box);
    grid->addWidget(server_, 0, 1);
    auto* buttons = new QHBoxLayout;
    auto* load = Parts::button(PictureButton::Kind::Other, QStringLiteral("Загрузить"), "LoadServer", box);
    auto* save = Parts::button(PictureButton::Kind::Ok, QStringLiteral("Сохранить"), "SaveServer", box);
    auto* remove = Parts::button(PictureButton::Kind::Cancel, QStringLiteral("Удалить"), "DeleteServer", box);
    for (auto* button : {load, save, remove})
        buttons->addWidget(button);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Логин администратора:"), box), 2, 0);
    login_ = Parts::loginField("Login", box);
    grid->addWidget(login_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Пароль администратора:"), box), 3, 0);
    password_ = Parts::passwordField("Password", box);
    grid->addWidget(password_, 3, 1);
    connect(load, &PictureButton::clicked, this, [this] { loadRecord(); });
    connect(save, &PictureButton::clicked, this, [this] { saveRecord(); });
    connect(remove, &PictureButton::clicked, this, [this] { deleteRecord(); });
    // The server, credentials and the three record buttons are handed to running_, so a record
    // cannot change while an installation reads them.
    running_.lock({server_, login_, password_, load, save, remove});
    return box;
}

QWidget* TFRestoreBase::buildPathBox()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(new QLabel(QStringLiteral("Путь к бэкапам:"), box));
    auto* folderRow = new QHBoxLayout;
    backupFolder_ = pathField("BackupFolder", box);
    auto* choose = Parts::button(PictureButton::Kind::Other, QStringLiteral("Выбор пути"), "ChoosePath", box);
    folderRow->addWidget(backupFolder_, 1);
    folderRow->addWidget(choose);
    layout->addLayout(folderRow);
    archives_ = new QCheckBox(QStringLiteral("Бэкапы баз находятся в ZIP-архиве"), box);
    archives_->setObjectName(QStringLiteral("Archives"));
    layout->addWidget(archives_);

    auto* where = new QGroupBox(QStringLiteral("SQL сервер установлен"), box);
    auto* whereLayout = new QHBoxLayout(where);
    onThisComputer_ = new QRadioButton(QStringLiteral("На этом компе"), where);
    onOtherComputer_ = new QRadioButton(QStringLiteral("На удаленном компе"), where);
    // In a QButtonGroup only one of the two radios can be checked. currentPaths reads only
    // onOtherComputer_ and treats anything else as this computer.
    auto* group = new QButtonGroup(where);
    group->addButton(onThisComputer_, 0);
    group->addButton(onOtherComputer_, 1);
    whereLayout->addWidget(onThisComputer_);
    whereLayout->addWidget(onOtherComputer_);
    layout->addWidget(where);

    layout->addWidget(new QLabel(QStringLiteral("Локальный путь для копирования бэкапов (вид с SQL сервера):"), box));
    localCopy_ = pathField("LocalCopyPath", box);
    layout->addWidget(localCopy_);
    layout->addWidget(new QLabel(QStringLiteral("Сетевой путь для копирования бэкапов (вид с этого компа):"), box));
    networkCopy_ = pathField("NetworkCopyPath", box);
    layout->addWidget(networkCopy_);
    layout->addWidget(new QLabel(QStringLiteral("Локальный путь куда ставить базы (вид с SQL сервера):"), box));
    installPath_ = pathField("InstallPath", box);
    layout->addWidget(installPath_);
    safety_ = new QCheckBox(QStringLiteral("Перед удалением старой базы делать ее страховочный бэкап"), box);
    safety_->setObjectName(QStringLiteral("SafetyBackup"));
    safety_->setChecked(true);
    layout->addWidget(safety_);

    connect(choose, &PictureButton::clicked, this, [this] { choosePath(); });
    // The group box is handed to running_, not the radios inside it, so both radios fall under it
    // together.
    running_.lock({backupFolder_, choose, archives_, where, localCopy_, networkCopy_, installPath_, safety_});
    return box;
}

QWidget* TFRestoreBase::buildChooserBox()
{
    auto* box = new QGroupBox(QStringLiteral("Бэкапы баз"), this);
    auto* grid = new QGridLayout(box);
    // Index i ties together databases()[i], choosers_[i], found[i] in searchBackups and
    // request.chosen[i]. Each chooser is named after its database.
    for (std::size_t i = 0; i < RestoreRequest::Count; ++i) {
        const QString name = QString::fromUtf8(RestoreBase::databases()[i]);
        grid->addWidget(new QLabel(name + QLatin1Char(':'), box), static_cast<int>(i), 0);
        choosers_[i] = new QComboBox(box);
        choosers_[i]->setObjectName(name);
        choosers_[i]->setEditable(false);
        choosers_[i]->setMinimumWidth(260);
        choosers_[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        grid->addWidget(choosers_[i], static_cast<int>(i), 1);
    }
    auto* search = Parts::button(PictureButton::Kind::Other, QStringLiteral("Поиск бэкапов"), "SearchBackups", box);
    // The search button spans both columns in row Count. The empty row after it takes the extra
    // height, which keeps the chooser rows at the top.
    grid->addWidget(search, static_cast<int>(RestoreRequest::Count), 0, 1, 2);
    grid->setRowStretch(static_cast<int>(RestoreRequest::Count) + 1, 1);
    connect(search, &PictureButton::clicked, this, [this] { searchBackups(); });
    running_.lock({box});
    return box;
}

QWidget* TFRestoreBase::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* start =
        Parts::button(PictureButton::Kind::Ok, QStringLiteral("Начать установку бэкапов"), "StartInstallation", row);
    auto* stop = Parts::button(PictureButton::Kind::Cancel, QStringLiteral("Стоп"), "Stop", row);
    // Start and Stop are the only buttons not handed to lock. running_.set receives them through
    // setButtons instead.
    running_.setButtons(start, stop);
    layout->addWidget(start);
    layout->addWidget(stop);
    connect(start, &PictureButton::clicked, this, [this] { startInstallation(); });
    connect(stop, &PictureButton::clicked, this, [this] { requestStop(); });
    return row;
}

InstallPaths TFRestoreBase::currentPaths() const
{
    // The values are given in the order of showPaths: backup folder, local copy, network copy,
    // install path, then location.
    return {Parts::utf8(backupFolder_->text()), Parts::utf8(localCopy_->text()), Parts::utf8(networkCopy_->text()),
            Parts::utf8(installPath_->text()),
            onOtherComputer_->isChecked() ? ServerLocation::OtherComputer : ServerLocation::ThisComputer};
}

void TFRestoreBase::showPaths(const InstallPaths& paths)
{
    backupFolder_->setText(Parts::text(paths.backupFolder));
    localCopy_->setText(Parts::text(paths.localCopyPath));
    networkCopy_->setText(Parts::text(paths.networkCopyPath));
    installPath_->setText(Parts::text(paths.installPath));
    (paths.location == ServerLocation::OtherComputer ? onOtherComputer_ : onThisComputer_)->setChecked(true);
}

void TFRestoreBase::reportLocalBaseError(const std::exception& error)
{
    // Every local-base failure is logged and also shown in an error dialog, and the window stays
    // usable.
    log_->addLine(std::string("Ошибка локальной базы: ") + error.what());
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {"Ошибка при работе с локальной базой:", error.what()});
}

void TFRestoreBase::listServers()
{
    // The typed text is saved because clear() empties the edit text. After the refill, setEditText
    // puts it back even when that name is not in the list. Signals are blocked during the refill
    // and the earlier blocking state is restored.
    const QString typed = server_->currentText();
    try {
        const auto names = BaseServerRecord(context_, *log_).servers();
        const bool blocked = server_->blockSignals(true);
        server_->clear();
        for (const auto& name : names)
            server_->addItem(Parts::text(name));
        server_->setEditText(typed);
        server_->blockSignals(blocked);
    } catch (const std::exception& error) {
        reportLocalBaseError(error);
    }
}

void TFRestoreBase::loadRecord()
{
    try {
        // load also receives the paths currently shown. The fields change only when it returns a
        // value.
        if (auto paths = BaseServerRecord(context_, *log_).load(Parts::utf8(server_->currentText()), currentPaths()))
            showPaths(*paths);
    } catch (const std::exception& error) {
        reportLocalBaseError(error);
    }
}

void TFRestoreBase::saveRecord()
{
    try {
        // The list is rebuilt after a save so the combo box lists the new record at once. delete
        // does the same.
        BaseServerRecord(context_, *log_).save(Parts::utf8(server_->currentText()), currentPaths());
        listServers();
    } catch (const std::exception& error) {
        reportLocalBaseError(error);
    }
}

void TFRestoreBase::deleteRecord()
{
    try {
        BaseServerRecord(context_, *log_).remove(Parts::utf8(server_->currentText()));
        listServers();
    } catch (const std::exception& error) {
        reportLocalBaseError(error);
    }
}

void TFRestoreBase::choosePath()
{
    // With no pathChooser_ set, the button does nothing. An empty choice also leaves the field
    // unchanged.
    if (!pathChooser_)
        return;
    const std::string chosen = pathChooser_();
    if (!chosen.empty())
        backupFolder_->setText(Parts::text(chosen));
}

void TFRestoreBase::searchBackups()
{
    const std::string typed = Parts::utf8(backupFolder_->text());
    std::error_code error;
    // The error_code overload of is_directory does not throw. An empty or unreadable folder ends
    // in the dialog, and the choosers keep their current lists.
    if (typed.empty() || !std::filesystem::is_directory(typed, error)) {
        context_.dialogs.tell("Ошибка", DialogIcon::Danger,
                              {"Выбранный каталог бэкапов не существует!",
                               "Проверьте что указанный каталог существует и к нему есть доступ."});
        return;
    }
    // From here on, the field and the search use the folder in the form CheckPath returns.
    const std::string folder = CheckPath(typed);
    backupFolder_->setText(Parts::text(folder));
    log_->addLine("Поиск бэкапов...");
    const bool archives = archives_->isChecked();
    std::array<std::vector<std::string>, RestoreRequest::Count> found;
    try {
        // The search runs in a background job, filling found by database index. If it throws,
        // found holds whatever was filled before the failure, and the loop below still rebuilds
        // every chooser.
        BackgroundJob::run([&] {
            BackupSearch search(*log_);
            for (std::size_t i = 0; i < RestoreRequest::Count; ++i)
                found[i] = search.FindBackup(folder, RestoreBase::databases()[i], archives);
        });
    } catch (const std::exception& failure) {
        log_->addLine(std::string("Не удалось прочитать каталог бэкапов: ") + failure.what());
    }
    for (std::size_t i = 0; i < RestoreRequest::Count; ++i) {
        choosers_[i]->clear();
        // SkipEntry is always item 0, so index 0 means "do not install". Found names start at
        // index 1, hence the 1 + newest. For example, with found = {a.bak, b.bak} and newest
        // returning 1, index 2 is selected, which is b.bak. An empty list selects 0.
        choosers_[i]->addItem(QString::fromUtf8(SkipEntry));
        for (const auto& name : found[i])
            choosers_[i]->addItem(Parts::text(name));
        choosers_[i]->setCurrentIndex(found[i].empty() ? 0 : 1 + static_cast<int>(BackupSearch::newest(folder, found[i])));
    }
    log_->addLine("Поиск бэкапов окончен.");
}

RestoreRequest TFRestoreBase::request() const
{
    RestoreRequest request;
    request.login = {Parts::utf8(server_->currentText()), Parts::utf8(login_->text()), Parts::utf8(password_->text())};
    request.paths = RestoreBase::normalisedPaths(currentPaths());
    request.archives = archives_->isChecked();
    request.safetyBackup = safety_->isChecked();
    for (std::size_t i = 0; i < RestoreRequest::Count; ++i)
        if (choosers_[i]->currentIndex() > 0)
            request.chosen[i] = Parts::utf8(choosers_[i]->currentText());
    return request;
}

RestoreRunResult TFRestoreBase::startInstallation()
{
    // If the guard refuses the run, the method returns an empty result without touching widgets or
    // starting anything.
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return {};
    const RestoreRequest job = request();
    // The fields are overwritten with the normalised paths, so they show exactly what the job will
    // use.
    showPaths(job.paths);
    progress_->clearStop();
    progress_->setPosition(0);
    running_.set(true);
    RestoreRunResult result;
    try {
        // The Archiver is built on the UI thread before the job starts. If Archiver::locate or the
        // run throws, the message is logged and the default result goes on to
        // handOverToRightsRepair.
        const Archiver archiver(context_.launcher, Archiver::locate());
        result = BackgroundJob::runInteractive([&] {
            return RestoreBase(context_, *log_, *progress_, archiver).run(job);
        });
    } catch (const std::exception& error) {
        log_->addLine(std::string("Ошибка: ") + error.what());
    }
    // Queued events are delivered and the window is unlocked before any hand-over. This way the
    // rights-repair window opens only after the installation has fully ended.
    QCoreApplication::sendPostedEvents();
    running_.set(false);
    handOverToRightsRepair(result.rolesAnswer, job.login);
    return result;
}

void TFRestoreBase::handOverToRightsRepair(int answer, const ServerLogin& login)
{
    // Nothing happens unless a rights-repair window is set and the answer is 1 or 2. With 1, the
    // administrator is passed along and the repair starts at once. With 2, only the server is set,
    // the profile is loaded and the window is left for the user.
    if (!rightsRepair_ || (answer != 1 && answer != 2))
        return;
    hide();
    rightsRepair_->setServer(Parts::text(login.server));
    if (answer == 1)
        rightsRepair_->setAdministrator(Parts::text(login.login), Parts::text(login.password));
    // LoadLogins2 reads the profile of the server that was just set. If that server has no file,
    // the fields stay as they are.
    rightsRepair_->LoadLogins2();
    rightsRepair_->show();
    // StartRescueLogins returns only after its run ends, so startInstallation returns after both
    // runs. The rescue's result is discarded.
    if (answer == 1)
        rightsRepair_->StartRescueLogins();
}

void TFRestoreBase::requestStop()
{
    // Only the stop flag on the progress port is set. The log line announces that the run stops
    // after its current step.
    progress_->requestStop();
    log_->addLine("Остановка после текущего шага...");
}

}  // namespace zt
