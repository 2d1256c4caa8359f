/*
 * Builds the "Восстановление прав" window and drives one repair run from it. The constructor
 * builds five parts (server and administrator, one login/password row per LoginsProfile field,
 * program check boxes, help text, buttons) and passes them with the progress bar and log to
 * AdminWindowParts::arrange. Only after that can it fill the fields and list the saved profiles.
 * "Загрузить" and "Сохранить" move a LoginsProfile between the rows and a per-server file located
 * by ServerProfileFile. StartRescueLogins reads the widgets into a RescueInput and the
 * administrator's ServerLogin, then runs RescueLogins through BackgroundJob::runInteractive.
 * running_ is set for the length of the run, and that run is the only place it is set.
 */
#include "dbservice/ui/TFRescueLogins.h"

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

// Grey fields are kept in the profile but drive no repair (a style sheet, so the skin's
// edit colours do not cover it).
const QString GreyField = QStringLiteral("QLineEdit { background-color: #d4d0c8; }");

// Passed unchanged to Parts::helpPanel. The text tells the user that grey fields get no role
// repair, which matches the shownGrey flag applied in buildLoginFields.
const std::initializer_list<const char*> HelpLines = {
    "Данный модуль восстанавливает права ",
    "на SQL сервере для различных ",
    "программ.",
    "Для восстановления прав требуются ",
    "права администратора баз данных. ",
    "Программа пока не создает логины. ",
    "Перед установкой программа удаляет ",
    "пользователей с баз, если они были ",
    "вшиты в базу но не зарегистрированы ",
    "на сервере.",
    "Если для какой то программы не ",
    "требуется восстанавливать права ",
    "оставьте поля пустыми. ",
    "",
    "Порядок работы:",
    "1. Введите свой логин и пароль для ",
    "каждой программы. Если логин или ",
    "пароль будет пустой программа его ",
    "пропустит.",
    "2. Введите имя базы и сохраните схему ",
    "для будущего быстрого восстановления.",
    "3. Введите логин и пароль от ",
    "системного администратора SQL ",
    "сервера.",
    "4. Нажмите кнопку \"Восстановить ",
    "права\".",
    "",
    "В данный момент вместо пароля для ",
    "обработки можно сделать любой ",
    "символ для восстановления ролей.",
    "Серые поля обозначают что роли для ",
    "этих полей пока не восстанавливаются.",
};

}  // namespace

TFRescueLogins::TFRescueLogins(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Восстановление прав"), parent), context_(context)
{
    // The log and progress port are created before any build function runs, because arrange
    // receives them together with the built parts.
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    progress_ = new ProgressBarPort(this);
    progress_->setObjectName(QStringLiteral("Gauge"));

    Parts::arrange(*this, {buildServerBox(), buildLoginFields(), buildOptions()}, 3, {{buildHelpPanel(), 2}},
                   buildButtons(), progress_, log_);
    resize(980, 760);

    // This must follow arrange, because showLogins writes into logins_ and passwords_, which
    // buildLoginFields fills in. listProfiles then offers in the server box every server that has
    // a saved logins profile.
    showLogins(LoginsProfile::initial());
    listProfiles();
}

TFRescueLogins::~TFRescueLogins() = default;

QWidget* TFRescueLogins::buildServerBox()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Сервер с базами"), box), 0, 0);
    server_ = Parts::serverBox(box);
    grid->addWidget(server_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Логин администратора:"), box), 0, 1);
    adminLogin_ = Parts::loginField("AdminLogin", box);
    grid->addWidget(adminLogin_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Пароль администратора:"), box), 0, 2);
    adminPassword_ = Parts::passwordField("AdminPassword", box);
    grid->addWidget(adminPassword_, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // The whole box is handed to running_, so the server and administrator fields fall under
    // running_.set(true) during a run.
    running_.lock({box});
    return box;
}

QWidget* TFRescueLogins::buildLoginFields()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // Lays out one grid row as caption, login, a "Пароль" label, then password. When grey is true,
    // both edits get the GreyField style.
    auto addRow = [&](int row, const QString& caption, QLineEdit* login, QLineEdit* password, bool grey) {
        grid->addWidget(new QLabel(caption, box), row, 0);
        grid->addWidget(login, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Пароль"), box), row, 2);
        grid->addWidget(password, row, 3);
        if (grey) {
            login->setStyleSheet(GreyField);
            password->setStyleSheet(GreyField);
        }
    };
    // Index i ties together logins_[i], passwords_[i], LoginsProfile::fields()[i] and
    // profile.logins/passwords[i]. Because of this, currentLogins and showLogins can copy across
    // by position. Object names are "L_"/"P_" plus the field key.
    for (std::size_t i = 0; i < LoginsProfile::Count; ++i) {
        const ClientLogin& field = LoginsProfile::fields()[i];
        logins_[i] = new QLineEdit(box);
        logins_[i]->setObjectName(QStringLiteral("L_") + QString::fromUtf8(field.key));
        passwords_[i] = new QLineEdit(box);
        passwords_[i]->setObjectName(QStringLiteral("P_") + QString::fromUtf8(field.key));
        addRow(static_cast<int>(i), QString::fromUtf8(field.caption), logins_[i], passwords_[i], field.shownGrey);
    }
    // Shown for completeness; never saved, loaded or used.
    auto* planLogin = new QLineEdit(QStringLiteral("PlanOplata"), box);
    planLogin->setObjectName(QStringLiteral("L_PlanOplata"));
    auto* planPassword = new QLineEdit(box);
    planPassword->setObjectName(QStringLiteral("P_PlanOplata"));
    // Row Count puts the plan row directly under the last profile row, since the profile rows take
    // rows 0 to Count-1.
    addRow(static_cast<int>(LoginsProfile::Count), QStringLiteral("Логин для Планирование Оплаты"), planLogin,
           planPassword, true);
    running_.lock({box});
    return box;
}

QWidget* TFRescueLogins::buildOptions()
{
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* programs = new QVBoxLayout;
    psychology_ = new QCheckBox(QStringLiteral("Психологическое тестирование и анкетирование"), box);
    anketaAdmin_ = new QCheckBox(QStringLiteral("Зарвел-Анкета администратор"), box);
    individualPlan_ = new QCheckBox(QStringLiteral("Составление индивидуального учебного плана"), box);
    auto* aspz = new QCheckBox(QStringLiteral("АСПЗ 5+ и АСПЗ 5+ для ПТ"), box);
    // Only these three boxes start checked, and only these three are read into RescueInput. The
    // АСПЗ box is disabled and never read.
    for (QCheckBox* each : {psychology_, anketaAdmin_, individualPlan_}) {
        each->setChecked(true);
        programs->addWidget(each);
    }
    aspz->setEnabled(false);
    programs->addWidget(aspz);
    layout->addLayout(programs, 1);

    auto* logOptions = new QGroupBox(QStringLiteral("Параметры лога"), box);
    auto* logLayout = new QVBoxLayout(logOptions);
    auto* errorsOnly = new QRadioButton(QStringLiteral("Выводить только ошибки"), logOptions);
    auto* everything = new QRadioButton(QStringLiteral("Выводить все сообщения"), logOptions);
    everything->setChecked(true);
    logLayout->addWidget(errorsOnly);
    logLayout->addWidget(everything);
    // The whole log-options group is disabled, and neither radio button is read anywhere in this
    // window.
    logOptions->setEnabled(false);
    layout->addWidget(logOptions);
    // Only the three live program boxes go to running_. The АСПЗ box and the log options are
    // already disabled.
    running_.lock({psychology_, anketaAdmin_, individualPlan_});
    return box;
}

QWidget* TFRescueLogins::buildHelpPanel()
{
    return Parts::helpPanel(HelpLines, this);
}

QWidget* TFRescueLogins::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* load = Parts::button(PictureButton::Kind::Other, QStringLiteral("Загрузить"), "Load", row);
    auto* save = Parts::button(PictureButton::Kind::Other, QStringLiteral("Сохранить"), "Save", row);
    auto* start = Parts::button(PictureButton::Kind::Ok, QStringLiteral("Восстановить права"), "StartRescue", row);
    auto* stop = Parts::button(PictureButton::Kind::Cancel, QStringLiteral("Стоп"), "Stop", row);
    // Start and Stop go to running_ separately instead of through lock, so running_.set can treat
    // them apart from the locked widgets.
    running_.setButtons(start, stop);
    layout->addWidget(load);
    layout->addWidget(save);
    layout->addStretch(1);
    layout->addWidget(start);
    layout->addWidget(stop);
    connect(load, &PictureButton::clicked, this, [this] { LoadLogins2(); });
    connect(save, &PictureButton::clicked, this, [this] { saveLogins(); });
    connect(start, &PictureButton::clicked, this, [this] { StartRescueLogins(); });
    connect(stop, &PictureButton::clicked, this, [this] { requestStop(); });
    // Load and Save are handed to running_ so a profile cannot be read or written while a run uses
    // the fields.
    running_.lock({load, save});
    return row;
}

void TFRescueLogins::listProfiles()
{
    // The log is cleared first, so the pane shows only the profiles found by this listing.
    log_->clear();
    // The profile files are looked up under context_.programFolder with LoginsProfile::FilePrefix.
    // The quoted text is passed to Parts::listServers, which writes to context_.mainLog.
    Parts::listServers(*server_, ServerProfileFile(context_.programFolder, LoginsProfile::FilePrefix), context_.mainLog,
                       "Найден профиль логинов: ");
}

void TFRescueLogins::setServer(const QString& server)
{
    server_->setEditText(server);
}

void TFRescueLogins::setAdministrator(const QString& login, const QString& password)
{
    adminLogin_->setText(login);
    adminPassword_->setText(password);
}

// Only the Count profile rows are read. The plan row is outside the arrays and never reaches a
// profile.
LoginsProfile TFRescueLogins::currentLogins() const
{
    LoginsProfile profile;
    for (std::size_t i = 0; i < LoginsProfile::Count; ++i) {
        profile.logins[i] = Parts::utf8(logins_[i]->text());
        profile.passwords[i] = Parts::utf8(passwords_[i]->text());
    }
    return profile;
}

void TFRescueLogins::showLogins(const LoginsProfile& profile)
{
    for (std::size_t i = 0; i < LoginsProfile::Count; ++i) {
        logins_[i]->setText(Parts::text(profile.logins[i]));
        passwords_[i]->setText(Parts::text(profile.passwords[i]));
    }
}

// The server box text is the key for the profile file. When no file exists for it, nothing is
// logged and the fields keep their current text.
void TFRescueLogins::LoadLogins2()
{
    const std::string server = Parts::utf8(server_->currentText());
    ServerProfileFile files(context_.programFolder, LoginsProfile::FilePrefix);
    if (!files.exists(server))
        return;
    try {
        showLogins(LoginsProfile::load(files.path(server)));
    } catch (const std::exception& error) {
        log_->addLine("Не удалось прочитать профиль логинов " + server + ": " + error.what());
    }
}

bool TFRescueLogins::saveLogins()
{
    // The file name comes from the server text at the moment of saving. saveProfile receives the
    // writer as a lambda and the log, and its bool is returned as is.
    const auto file =
        ServerProfileFile(context_.programFolder, LoginsProfile::FilePrefix).path(Parts::utf8(server_->currentText()));
    const LoginsProfile logins = currentLogins();
    return Parts::saveProfile(file, [&] { logins.save(file); }, *log_);
}

RescueResult TFRescueLogins::StartRescueLogins()
{
    // Every widget value is read here on the UI thread, before the job starts. The job then works
    // only on input and administrator.
    RescueInput input;
    input.logins = currentLogins();
    input.psychology = psychology_->isChecked();
    input.anketaAdmin = anketaAdmin_->isChecked();
    input.individualPlan = individualPlan_->isChecked();
    const ServerLogin administrator{Parts::utf8(server_->currentText()), Parts::utf8(adminLogin_->text()),
                                    Parts::utf8(adminPassword_->text())};
    // clearStop resets a Stop left over from the previous run. Without it, the new run could halt
    // at its first check. The log and bar are reset to show only this run.
    log_->clear();
    progress_->clearStop();
    progress_->setPosition(0);
    setRunning(true);
    // core lives on this stack and the job captures it by reference. runInteractive returns only
    // after the run has ended, so core outlives the job.
    RescueLogins core(context_, *log_, *progress_);
    RescueResult result;
    try {
        result = BackgroundJob::runInteractive([&] { return core.StartRescueLogins(administrator, input); });
    } catch (const std::exception& error) {
        log_->addLine(std::string("Ошибка: ") + error.what());
    }
    // Events still queued from the run are delivered before the window is unlocked.
    QCoreApplication::sendPostedEvents();
    setRunning(false);
    return result;
}

void TFRescueLogins::requestStop()
{
    // Only the stop flag on the progress port is set. The run keeps going until it checks that
    // flag, which is what the log line announces.
    progress_->requestStop();
    log_->addLine("Остановка после текущего запроса...");
}

void TFRescueLogins::setRunning(bool running)
{
    running_.set(running);
}

}  // namespace zt
