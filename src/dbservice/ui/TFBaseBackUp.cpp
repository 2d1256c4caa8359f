/*
 * Edits one BackupProfile through the window's widgets: currentProfile reads them, showProfile
 * writes them, and loadProfile refills them from a server's profile file whenever the server text
 * changes. SaveBackupProfile writes the same fields back to that file. startBackup and clearLogs
 * share run, which normalises the paths, locks the controls through running_, and hands a
 * BaseBackUp core to BackgroundJob::runInteractive. CaptionColours receives each outcome on the
 * worker thread and posts the recolouring to the widget's own thread. requestStop only sets the
 * stop request on progress_, the same object the core gets as its progress port.
 */
#include "dbservice/ui/TFBaseBackUp.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>
#include <exception>

#include "config/core/AppContext.h"
#include "dbservice/core/ServerProfileFile.h"
#include "dbservice/ui/AdminWindowParts.h"
#include "platform/LogSink.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/ProgressBarPort.h"

namespace zt {

namespace {

using Parts = AdminWindowParts;

// Caption colour for a passed check (Green) and for a failed one (Red).
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

// Sets both WindowText and ButtonText, so the same call recolours labels and the text of check
// boxes.
void colour(QWidget* widget, bool ok)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ok ? Green : Red);
    palette.setColor(QPalette::ButtonText, ok ? Green : Red);
    widget->setPalette(palette);
}

// One help-panel line per string; the empty strings give blank lines between paragraphs.
const std::initializer_list<const char*> HelpLines = {
    "Для восстановления прав требуются права ",
    "администратора баз данных. ",
    "",
    "Ограничение: ",
    "1. Бэкап произойдет успешно, если базы для бэкапа ",
    "находятся на одном сервере.",
    "",
    "2. Программа не создает каталоги для копирования. ",
    "Они должны существовать заранее.",
    "",
    "3. Название бэкапов всегда будет: ",
    "NameServer_Base_DD_MM_YYYY",
    "",
    "Для будущего быстрого бэкапа вы можете сохранить ",
    "конфигурацию бэкапа для сервера. Вам нужно будет ",
    "только ввести логин и пароль администратора.",
};

}  // namespace

// Takes the run's outcomes from the worker thread to the captions on the UI thread.
class TFBaseBackUp::CaptionColours : public BackupObserver {
public:
    // Holds a reference to the window. run creates it on the stack and keeps it only for the
    // duration of the job.
    explicit CaptionColours(TFBaseBackUp& window) : window_(window) {}

    // Local maps to the local-path label, Network to the network-path label, and any other field
    // to the copy check box. AutoConnection calls directly when already on the widget's thread and
    // queues the call otherwise.
    void pathChecked(BackupPathField field, bool ok) override
    {
        QWidget* caption = field == BackupPathField::Local     ? static_cast<QWidget*>(window_.localLabel_)
                           : field == BackupPathField::Network ? static_cast<QWidget*>(window_.networkLabel_)
                                                               : static_cast<QWidget*>(window_.copy_);
        QMetaObject::invokeMethod(caption, [caption, ok] { colour(caption, ok); }, Qt::AutoConnection);
    }

    // index follows BackupDatabases order, which is the order of databases_ built in
    // buildDatabaseBox.
    void databaseFinished(std::size_t index, bool ok) override
    {
        QCheckBox* box = window_.databases_.at(index);
        QMetaObject::invokeMethod(box, [box, ok] { colour(box, ok); }, Qt::AutoConnection);
    }

private:
    TFBaseBackUp& window_;
};

// log_ and progress_ are built before arrange, which places them. showProfile sets the defaults
// before listProfiles fills the server box. If filling the box changes its text, the connected
// loadProfile then replaces those defaults with that server's file.
TFBaseBackUp::TFBaseBackUp(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Обслуживание баз"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    progress_ = new ProgressBarPort(this);
    progress_->setObjectName(QStringLiteral("Gauge"));

    // The left column holds the server and path boxes with stretch 1. The database box and help
    // panel sit beside it with stretch 0, so they keep their natural widths.
    Parts::arrange(*this, {buildServerBox(), buildPathBox()}, 1, {{buildDatabaseBox(), 0}, {buildHelpPanel(), 0}},
                   buildButtons(), progress_, log_);
    resize(1010, 690);

    showProfile(BackupProfile::initial());
    listProfiles();
}

TFBaseBackUp::~TFBaseBackUp() = default;

QWidget* TFBaseBackUp::buildServerBox()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Сервер с базами"), box), 0, 0, 1, 2);
    server_ = Parts::serverBox(box);
    grid->addWidget(server_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Логин администратора:"), box), 2, 0);
    login_ = Parts::loginField("Login", box);
    grid->addWidget(login_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Пароль администратора:"), box), 3, 0);
    password_ = Parts::passwordField("Password", box);
    grid->addWidget(password_, 3, 1);
    // Each change of the server text reloads the profile for the new name.
    connect(server_, &QComboBox::currentTextChanged, this, [this] { loadProfile(); });
    running_.lock({server_, login_, password_});
    return box;
}

QWidget* TFBaseBackUp::buildPathBox()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* where = new QGroupBox(QStringLiteral("Базы находятся"), box);
    auto* whereLayout = new QHBoxLayout(where);
    onThisComputer_ = new QRadioButton(QStringLiteral("На этом компе"), where);
    onOtherComputer_ = new QRadioButton(QStringLiteral("На удаленном компе"), where);
    // The group makes the two radio buttons mutually exclusive.
    auto* group = new QButtonGroup(where);
    group->addButton(onThisComputer_, 0);
    group->addButton(onOtherComputer_, 1);
    whereLayout->addWidget(onThisComputer_);
    whereLayout->addWidget(onOtherComputer_);
    layout->addWidget(where);

    localLabel_ = new QLabel(QStringLiteral("Локальный путь к базам (вид с SQL сервера)"), box);
    localPath_ = new QLineEdit(box);
    localPath_->setObjectName(QStringLiteral("LocalPath"));
    networkLabel_ = new QLabel(QStringLiteral("Сетевой путь к базам (вид с этого компа):"), box);
    networkPath_ = new QLineEdit(box);
    networkPath_->setObjectName(QStringLiteral("NetPath"));
    copy_ = new QCheckBox(QStringLiteral("Копировать базы на указанный путь"), box);
    copy_->setObjectName(QStringLiteral("CopyBase"));
    destination_ = new QLineEdit(box);
    destination_->setObjectName(QStringLiteral("BackupPath"));
    destination_->setPlaceholderText(QStringLiteral("Путь куда переносить файлы"));
    delete_ = new QCheckBox(QStringLiteral("Удалять бэкап-базы после копирования с сервера"), box);
    delete_->setObjectName(QStringLiteral("DeleteBase"));
    for (QWidget* widget : {static_cast<QWidget*>(localLabel_), static_cast<QWidget*>(localPath_),
                            static_cast<QWidget*>(networkLabel_), static_cast<QWidget*>(networkPath_),
                            static_cast<QWidget*>(copy_), static_cast<QWidget*>(destination_),
                            static_cast<QWidget*>(delete_)})
        layout->addWidget(widget);
    // The copy box controls the destination field and the delete box; see onCopyToggled.
    connect(copy_, &QCheckBox::toggled, this, [this](bool on) { onCopyToggled(on); });

    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(new QLabel(QStringLiteral("Время ожидания бэкапа и его проверки, мин.:"), box));
    timeout_ = new QSpinBox(box);
    timeout_->setObjectName(QStringLiteral("BackupTimeout"));
    // setValue clamps to this range, so a profile with 0 minutes shows 1.
    timeout_->setRange(1, BackupProfile::MaxTimeoutMinutes);
    timeoutRow->addWidget(timeout_);
    timeoutRow->addStretch(1);
    layout->addLayout(timeoutRow);
    // Locking the group box covers both radio buttons, which are its children.
    running_.lock({where, localPath_, networkPath_, copy_, destination_, delete_, timeout_});
    return box;
}

QWidget* TFBaseBackUp::buildDatabaseBox()
{
    auto* box = new QGroupBox(QStringLiteral("Базы"), this);
    auto* layout = new QVBoxLayout(box);
    // Index i of databases_ matches profile.databases[i] and the index databaseFinished receives.
    // Each check box is named after its database.
    for (std::size_t i = 0; i < BackupDatabases::Count; ++i) {
        databases_[i] = new QCheckBox(QString::fromUtf8(BackupDatabases::all()[i].name), box);
        databases_[i]->setObjectName(QString::fromUtf8(BackupDatabases::all()[i].name));
        layout->addWidget(databases_[i]);
    }
    auto* all = Parts::button(PictureButton::Kind::Other, QStringLiteral("Выделить всё"), "SelectAll", box);
    auto* none = Parts::button(PictureButton::Kind::Other, QStringLiteral("Снять выделение"), "SelectNone", box);
    connect(all, &PictureButton::clicked, this, [this] {
        for (auto* each : databases_)
            each->setChecked(true);
    });
    connect(none, &PictureButton::clicked, this, [this] {
        for (auto* each : databases_)
            each->setChecked(false);
    });
    layout->addWidget(all);
    layout->addWidget(none);
    // The whole box is locked, which includes the select-all and select-none buttons.
    running_.lock({box});
    return box;
}

QWidget* TFBaseBackUp::buildHelpPanel()
{
    auto* help = Parts::helpPanel(HelpLines, this);
    help->setMinimumWidth(380);
    return help;
}

QWidget* TFBaseBackUp::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* save = Parts::button(PictureButton::Kind::Ok,
                               QStringLiteral("Сохранить конфигурацию бэкапа для указанного сервера"), "SaveProfile", row);
    auto* start = Parts::button(PictureButton::Kind::Ok, QStringLiteral("Начать бэкап баз"), "StartBackup", row);
    auto* stop = Parts::button(PictureButton::Kind::Cancel, QStringLiteral("Стоп"), "Stop", row);
    auto* truncate = Parts::button(PictureButton::Kind::Other, QStringLiteral("Очистить логи"), "ClearLogs", row);
    // start and stop are handed over as the pair RunningState swaps while a job runs, so only save
    // and truncate are locked below.
    running_.setButtons(start, stop);
    // Stretches 3:2:2:2 give the long save caption more width.
    layout->addWidget(save, 3);
    layout->addWidget(start, 2);
    layout->addWidget(stop, 2);
    layout->addWidget(truncate, 2);
    connect(save, &PictureButton::clicked, this, [this] { SaveBackupProfile(); });
    connect(start, &PictureButton::clicked, this, [this] { startBackup(); });
    connect(stop, &PictureButton::clicked, this, [this] { requestStop(); });
    connect(truncate, &PictureButton::clicked, this, [this] { clearLogs(); });
    running_.lock({save, truncate});
    return row;
}

// Unticking copy also unticks delete, so delete is never left ticked without copy. Both dependent
// fields are enabled only while copy is ticked.
void TFBaseBackUp::onCopyToggled(bool on)
{
    if (!on)
        delete_->setChecked(false);
    delete_->setEnabled(on);
    destination_->setEnabled(on);
}

void TFBaseBackUp::listProfiles()
{
    // The window's log is cleared; each profile found is announced in the main log, not in this
    // window.
    log_->clear();
    Parts::listServers(*server_, ServerProfileFile(context_.programFolder, BackupProfile::FilePrefix), context_.mainLog,
                       "Найден профиль бэкапов: ");
}

// Starts from a default BackupProfile and overwrites every field the window shows. Location is
// OtherComputer only when that radio button is ticked, so a state with neither ticked reads as
// ThisComputer.
BackupProfile TFBaseBackUp::currentProfile() const
{
    BackupProfile profile;
    for (std::size_t i = 0; i < BackupDatabases::Count; ++i)
        profile.databases[i] = databases_[i]->isChecked();
    profile.localPath = Parts::utf8(localPath_->text());
    profile.networkPath = Parts::utf8(networkPath_->text());
    profile.destination = Parts::utf8(destination_->text());
    profile.copy = copy_->isChecked();
    profile.deleteAfterCopy = delete_->isChecked();
    profile.location = onOtherComputer_->isChecked() ? DatabaseLocation::OtherComputer : DatabaseLocation::ThisComputer;
    profile.timeoutMinutes = timeout_->value();
    return profile;
}

// onCopyToggled is called explicitly because setChecked emits toggled only on a change. This way
// the dependent fields match even when copy keeps its value. Delete is ticked only when copy is
// ticked as well.
void TFBaseBackUp::showProfile(const BackupProfile& profile)
{
    for (std::size_t i = 0; i < BackupDatabases::Count; ++i)
        databases_[i]->setChecked(profile.databases[i]);
    localPath_->setText(Parts::text(profile.localPath));
    networkPath_->setText(Parts::text(profile.networkPath));
    destination_->setText(Parts::text(profile.destination));
    copy_->setChecked(profile.copy);
    onCopyToggled(profile.copy);
    delete_->setChecked(profile.copy && profile.deleteAfterCopy);
    (profile.location == DatabaseLocation::OtherComputer ? onOtherComputer_ : onThisComputer_)->setChecked(true);
    timeout_->setValue(profile.timeoutMinutes);
}

// Does nothing for an empty server name or a server without a file. currentProfile() is passed as
// the base the loaded values are laid over. Each problem found is logged on its own line. On an
// exception the error is logged and the widgets are left as they were.
void TFBaseBackUp::loadProfile()
{
    const std::string server = Parts::utf8(server_->currentText());
    ServerProfileFile files(context_.programFolder, BackupProfile::FilePrefix);
    if (server.empty() || !files.exists(server))
        return;
    try {
        std::vector<std::string> problems;
        showProfile(BackupProfile::load(files.path(server), currentProfile(), problems));
        for (const auto& problem : problems)
            log_->addLine("Ошибка в профиле бэкапов " + server + ": " + problem);
    } catch (const std::exception& error) {
        log_->addLine("Не удалось прочитать профиль бэкапов " + server + ": " + error.what());
    }
}

// The file name comes from the current server text. The profile is read from the widgets before
// saving; saveProfile creates the folder when missing and logs the outcome.
bool TFBaseBackUp::SaveBackupProfile()
{
    const auto file = ServerProfileFile(context_.programFolder, BackupProfile::FilePrefix).path(Parts::utf8(server_->currentText()));
    const BackupProfile profile = currentProfile();
    return Parts::saveProfile(file, [&] { profile.save(file); }, *log_);
}

// Shows the normalised paths in their fields, so they match what the run uses.
void TFBaseBackUp::writeBackPaths(const BackupProfile& normalised)
{
    localPath_->setText(Parts::text(normalised.localPath));
    destination_->setText(Parts::text(normalised.destination));
    networkPath_->setText(Parts::text(normalised.networkPath));
}

BackupRunResult TFBaseBackUp::startBackup()
{
    return run(true);
}

BackupRunResult TFBaseBackUp::clearLogs()
{
    return run(false);
}

// The stop request and progress are reset before the controls are locked. colours and core live on
// this stack while runInteractive runs the job. An exception is logged and leaves result at its
// default value.
BackupRunResult TFBaseBackUp::run(bool backup)
{
    const BackupProfile profile = BaseBackUp::normalisedPaths(currentProfile());
    // Only a backup run writes the normalised paths back; log truncation leaves the fields as
    // typed.
    if (backup)
        writeBackPaths(profile);
    const ServerLogin login{Parts::utf8(server_->currentText()), Parts::utf8(login_->text()), Parts::utf8(password_->text())};
    log_->clear();
    progress_->clearStop();
    progress_->setPosition(0);
    setRunning(true);
    CaptionColours colours(*this);
    BaseBackUp core(context_, *log_, *progress_);
    BackupRunResult result;
    try {
        result = BackgroundJob::runInteractive([&] {
            return backup ? core.runBackup(login, profile, colours) : core.runLogTruncation(login, profile, colours);
        });
    } catch (const std::exception& error) {
        log_->addLine(std::string("Ошибка: ") + error.what());
    }
    // Delivers the recolouring calls still queued by CaptionColours, so the captions show their
    // final colours before the controls unlock and run returns.
    QCoreApplication::sendPostedEvents();
    setRunning(false);
    return result;
}

// Only sets the request; the job stops after its current step, as the log line says.
void TFBaseBackUp::requestStop()
{
    progress_->requestStop();
    log_->addLine("Остановка после текущего шага...");
}

// After unlocking, the copy-dependent fields are set again from the copy box, so destination and
// delete are enabled only while copy is ticked.
void TFBaseBackUp::setRunning(bool running)
{
    running_.set(running);
    if (!running)
        onCopyToggled(copy_->isChecked());
}

}  // namespace zt
