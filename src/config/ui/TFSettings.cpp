/*
 * Builds the settings window: a header strip, ten tabs, a log pane and the Save and Cancel
 * buttons. Most controls are tied through bindings_ to fields of the settings, the session or the
 * connection profile. SettingsService, built on log_, loads, saves, cancels and marks changes, and
 * after each such step refreshControls makes bindings_ re-read the model and redraws the path map
 * page. When a settings file exists at creation, the window fills variable data, loads all
 * settings, runs the access check that decides whether the administrator password group shows, and
 * then runs the password reminder. applyFrame drops the system frame while a skin is chosen.
 */
#include "config/ui/TFSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/PathText.h"
#include "config/core/AccessCheck.h"
#include "config/core/AccessMethod.h"
#include "config/core/PasswordChange.h"
#include "config/core/PasswordReminder.h"
#include "config/ui/ConnectionPage.h"
#include "config/ui/DcHubPage.h"
#include "config/ui/PathMapPage.h"
#include "widgets/BackgroundJob.h"
#include "widgets/HeaderStrip.h"
#include "widgets/PictureButton.h"
#include "widgets/SingleLineValidator.h"

namespace zt {
namespace {

// Shared by the tooltip of every password edit and the labels under the password fields.
const QString PlainTextWarning = QStringLiteral("Пароль будет храниться в открытом виде!");

QCheckBox* checkBox(const char* caption, QWidget* parent) { return new QCheckBox(QString::fromUtf8(caption), parent); }

// A radio group whose buttons have the ids 0, 1, … in caption order.
QButtonGroup* radioGroup(QGroupBox* box, const std::vector<const char*>& captions)
{
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    // Ids equal caption indexes, so a bound item number is the button id; the second caption, for
    // example, is id 1.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(captions[i]), box);
        group->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
    }
    return group;
}

}  // namespace

TFSettings::TFSettings(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Настройки программы"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new HeaderStrip(this);
    layout->addWidget(header_);
    tabs_ = new QTabWidget(this);
    // Every tab caption in view: the window is at least as wide as the tab row.
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    log_ = new LogPane(this);
    // log_ is created first because the service is built on it.
    service_ = std::make_unique<SettingsService>(context_, *log_);

    tabs_->addTab(buildInfoTab(), QStringLiteral("Информация"));
    // The page gets refreshControls as its callback, so its changes redraw every bound control.
    connectionPage_ = new ConnectionPage(*service_, bindings_, [this] { refreshControls(); }, tabs_);
    tabs_->addTab(connectionPage_, QStringLiteral("SQL подключение"));
    tabs_->addTab(buildAccessTab(), QStringLiteral("Доступ"));
    tabs_->addTab(buildAutomationTab(), QStringLiteral("Автоматизация"));
    tabs_->addTab(buildSourcesTab(), QStringLiteral("Источники"));
    tabs_->addTab(buildFtpTab(), QStringLiteral("FTP/HTTP"));
    tabs_->addTab(buildSkinTab(), QStringLiteral("Скин"));
    tabs_->addTab(buildSoundTab(), QStringLiteral("Звуки"));
    dcHubPage_ = new DcHubPage(context_, *log_, bindings_, tabs_);
    tabs_->addTab(dcHubPage_, QStringLiteral("DC++"));
    // pathMapPage_ has to exist before the first refreshControls, which calls it without a check.
    pathMapPage_ = new PathMapPage(context_, *service_, tabs_);
    tabs_->addTab(pathMapPage_, QStringLiteral("Пути Windows"));

    layout->addWidget(buildBody(), 1);
    resize(720, 640);

    // This runs once every tab is built, so the edits it finds are all in place.
    SingleLineValidator::installOnEveryEdit(this);
    // Loading comes before applyFrame and refreshControls, because both read the loaded settings:
    // the skin name for the frame and the fields for the controls.
    loadAtCreation();
    applyFrame();
    refreshControls();
}

QWidget* TFSettings::buildBody()
{
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    // tabs_ and log_ were created with the window as parent; they move into the body so its layout
    // holds them, in a 3:1 height ratio.
    tabs_->setParent(body);
    log_->setParent(body);
    layout->addWidget(tabs_, 3);
    layout->addWidget(log_, 1);
    layout->addWidget(buildButtons());
    return body;
}

void TFSettings::applyFrame()
{
    // An empty skin name means no skin: the system frame stays and the header strip is hidden.
    const bool skinned = !context_.settings.skinDefault.empty();
    header_->setVisible(skinned);
    // The early return matters because setWindowFlag hides a visible window. For example, choosing
    // a skin while the window is shown turns the flag on, the window hides, and shown being true
    // brings it back.
    if (windowFlags().testFlag(Qt::FramelessWindowHint) == skinned)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, skinned);
    if (shown)
        show();
}

TFSettings::~TFSettings()
{
    // The controls' handlers use the service: remove them while it still exists.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TFSettings::loadAtCreation()
{
    if (!service_->settingsFileExists())
        return;  // the first-start wizard writes the settings
    service_->fillVarData();
    service_->loadAllSettings();
    runAccessCheck();
    // The reminder gets the session's access level and the state of the check just run, and its
    // result replaces what runAccessCheck showed.
    showPasswordGroup(
        PasswordReminder::remind(context_.session.levelAccess, lastAccessCheck_.passwordGroup, *log_));
}

void TFSettings::runAccessCheck()
{
    // The splash status line belongs to the start-up window, which this window cannot reach.
    NullLogSink statusLine;
    AccessCheck check(context_, context_.http, *log_, statusLine);
    // run returns the check's result after the job ends, so check can be captured by reference.
    // The stored state is what loadAtCreation hands to the reminder.
    lastAccessCheck_ = BackgroundJob::run([&check] { return check.run(); });
    showPasswordGroup(lastAccessCheck_.passwordGroup);
    refreshControls();
    emit accessChecked();
}

void TFSettings::showPasswordGroup(const PasswordGroupState& state)
{
    // The edit is found by the object name set in buildPasswordGroup; if the two names differ,
    // findChild returns null.
    auto* oldPassword = passwordGroup_->findChild<QLineEdit*>(QStringLiteral("OldPassword"));
    oldPassword->setText(ControlBindings::toQt(state.oldPassword));
    oldPassword->setEnabled(state.oldPasswordEnabled);
    passwordGroup_->setVisible(state.visible);
}

void TFSettings::changePassword()
{
    // The three names must match those in buildPasswordGroup for the same reason as in
    // showPasswordGroup.
    auto text = [this](const char* name) {
        return ControlBindings::toStd(passwordGroup_->findChild<QLineEdit*>(QString::fromUtf8(name))->text());
    };
    const PasswordInput input{text("OldPassword"), text("NewPassword"), text("ConfirmPassword")};
    PasswordChange change(context_, *log_);
    // The job's return value is not used; refreshControls shows whatever the change left in the
    // model.
    BackgroundJob::run([&] { return change.change(input); });
    refreshControls();
}

void TFSettings::refreshControls()
{
    bindings_.refresh();
    pathMapPage_->refresh();
}

void TFSettings::showPathMap()
{
    // The flag is true only during show(), so showEvent opens the path-map tab instead of the
    // first. The line after show() covers a window that is already visible, where show() sends no
    // show event.
    openOnPathMap_ = true;
    show();
    raise();
    activateWindow();
    tabs_->setCurrentWidget(pathMapPage_);
    openOnPathMap_ = false;
}

void TFSettings::saveAll()
{
    // The job finishes before refreshControls reads the saved model.
    BackgroundJob::run([this] { service_->saveAll(); });
    refreshControls();
}

void TFSettings::cancelChanges()
{
    service_->cancelChanges();
    // The cancel may bring back another skin name, so the frame is applied again.
    applyFrame();
    refreshControls();
}

bool TFSettings::confirmClose()
{
    // Only when askSaveOnClose says yes are the settings saved, through saveSettings rather than
    // saveAll. The method always returns true, so the window closes either way.
    if (service_->askSaveOnClose()) {
        BackgroundJob::run([this] { service_->saveSettings(); });
        refreshControls();
    }
    return true;
}

void TFSettings::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // Otherwise every showing starts on the first tab.
    if (openOnPathMap_)
        tabs_->setCurrentWidget(pathMapPage_);
    else
        tabs_->setCurrentIndex(0);
    refreshControls();
}

QWidget* TFSettings::buildInfoTab()
{
    auto* tab = new QWidget(tabs_);
    auto* form = new QFormLayout(tab);
    const Session& session = context_.session;
    auto field = [&](const char* caption, const std::string& value, const char* name) {
        auto* edit = new QLineEdit(tab);
        edit->setObjectName(QString::fromUtf8(name));
        // The getter reads the session field at every refresh, so the edit follows later changes
        // of the session.
        bindings_.display(edit, [&value] { return value; });
        form->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    field("Авторизация была:", session.lastEnter, "LastEnter");
    field("Текущий внешний IP:", session.internetIp, "InternetIP");
    field("ZIP рейтинг:", session.zipRating, "ZIPRating")
        ->setToolTip(QStringLiteral("Количество скачанных ваших файлов другими филиалами"));
    field("Выбранный филиал:", session.filialName, "FilialName");
    return tab;
}

QWidget* TFSettings::buildAccessTab()
{
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    auto* refresh = new QPushButton(QStringLiteral("Обновить соединение с сервером"), tab);
    connect(refresh, &QPushButton::clicked, this, [this] { runAccessCheck(); });
    layout->addWidget(refresh);

    auto* saveLog = checkBox("Сохранять лог действий в файл (ZarvelToolKit.Log)", tab);
    bindings_.check(saveLog, context_.settings.saveLogAction);
    // A click marks the settings changed through the service.
    connect(saveLog, &QCheckBox::clicked, this, [this] { service_->markChanged(); });
    layout->addWidget(saveLog);

    auto* methodBox = new QGroupBox(QStringLiteral("Способ проверки уровня доступа"), tab);
    methodBox->setObjectName(QStringLiteral("AccessMethod"));
    const auto& captions = AccessMethod::captions();
    auto* method = radioGroup(methodBox, {captions.begin(), captions.end()});
    // The item number comes from itemOf of the access level, and a choice goes through the
    // service's chooseAccessItem, not straight into the field.
    bindings_.radio(
        method, [this] { return AccessMethod::itemOf(context_.settings.levelAccess); },
        [this](int item) { service_->chooseAccessItem(item); });
    layout->addWidget(methodBox);

    // passwordGroup_ is set here, before loadAtCreation, which calls showPasswordGroup on it.
    passwordGroup_ = buildPasswordGroup(tab);
    layout->addWidget(passwordGroup_);

    auto* autoSignIn = checkBox("Автоматическая авторизация при входе в программу", tab);
    // Always checked and disabled, and tied to no setting.
    autoSignIn->setChecked(true);
    autoSignIn->setEnabled(false);
    layout->addWidget(autoSignIn);

    // The hidden edits keep the branch id and access level bound and findable by name without
    // showing them.
    auto hiddenLabel = [&](const std::string& value, const char* name) {
        auto* label = new QLineEdit(tab);
        label->setObjectName(QString::fromUtf8(name));
        label->setVisible(false);
        bindings_.display(label, [&value] { return value; });
        layout->addWidget(label);
    };
    hiddenLabel(context_.session.filialId, "FilialID");
    hiddenLabel(context_.session.levelAccess, "LevelAccess");
    layout->addStretch(1);
    return tab;
}

QGroupBox* TFSettings::buildPasswordGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Установка пароля администратора"), parent);
    auto* form = new QFormLayout(group);
    auto field = [&](const char* caption, const char* name, bool masked) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromUtf8(name));
        // 15 is the upper bound the label states; the lower bound of 8 is not enforced here.
        edit->setMaxLength(15);
        if (masked)
            edit->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromUtf8(caption), edit);
    };
    field("Старый пароль:", "OldPassword", false);
    // Only the new and confirming passwords are masked; the old one, filled in by the access
    // check, is shown.
    field("Новый пароль:", "NewPassword", true);
    field("Подтверждение:", "ConfirmPassword", true);
    form->addRow(new QLabel(QStringLiteral("Длина пароля должна составлять 8-15 символов!"), group));
    auto* set = new QPushButton(QStringLiteral("Установить"), group);
    set->setObjectName(QStringLiteral("ChangePassword"));
    connect(set, &QPushButton::clicked, this, [this] { changePassword(); });
    form->addRow(set);
    // The access check shows the group when the branch may set its password.
    group->setVisible(false);
    return group;
}

QWidget* TFSettings::buildAutomationTab()
{
    Settings& settings = context_.settings;
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    auto add = [&](const char* caption, bool& field) {
        auto* box = checkBox(caption, tab);
        // The box is bound to the bool field by reference, so each box reads and writes its own
        // setting.
        bindings_.check(box, field);
        layout->addWidget(box);
    };
    add("Автоматически проверять версии ПО при входе в систему", settings.checkVersionProg);
    add("Автоматически проверять версии баз при входе в систему", settings.checkVersionBase);
    add("Автоматически синхронизировать контент после скачивания с серверов", settings.autoSyncContent);

    auto* updateBox = new QGroupBox(QStringLiteral("Обновление программы"), tab);
    auto* update = radioGroup(updateBox, {"Ручное обновление", "Проверять наличие новой версии",
                                          "Автоматическая загрузка новой версии"});
    // The item number and UpdateMode convert by cast, so the captions' order has to follow the
    // enum's values.
    bindings_.radio(
        update, [&settings] { return static_cast<int>(settings.checkUpdate); },
        [&settings](int item) { settings.checkUpdate = static_cast<UpdateMode>(item); });
    layout->addWidget(updateBox);

    add("Автоматически подсчитывать отданный трафик по DC++ при входе в систему.", settings.countDcTrafficAtSignIn);
    layout->addStretch(1);
    return tab;
}

QLineEdit* TFSettings::folderEdit(std::string& field, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    bindings_.text(edit, field);
    checkPathOnLeave(edit);
    return edit;
}

void TFSettings::checkPathOnLeave(QLineEdit* edit)
{
    // editingFinished fires on Enter or loss of focus. The text is replaced by its CheckStoredPath
    // form, and the settings are marked changed even when the text is unchanged.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        edit->setText(ControlBindings::toQt(CheckStoredPath(ControlBindings::toStd(edit->text()))));
        service_->markChanged();
    });
}

QLineEdit* TFSettings::passwordEdit(std::string& field, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setToolTip(PlainTextWarning);
    bindings_.text(edit, field);
    return edit;
}

QWidget* TFSettings::buildSourcesTab()
{
    Settings& settings = context_.settings;
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(QStringLiteral("Папки с контентом:"), tab));
    auto* folders = new QPlainTextEdit(tab);
    folders->setObjectName(QStringLiteral("ContentFolders"));
    bindings_.lines(folders, settings.contentFolders);
    // Every change of the text marks the settings changed; the binding keeps one folder per line.
    connect(folders, &QPlainTextEdit::textChanged, this, [this] { service_->markChanged(); });
    layout->addWidget(folders, 1);
    layout->addWidget(new QLabel(QStringLiteral("Укажите папки вкючая каталог \"internal\\\""), tab));

    auto* form = new QFormLayout;
    auto* upr = new QLineEdit(tab);
    upr->setObjectName(QStringLiteral("UPRFolder"));
    bindings_.text(upr, settings.uprFolder);
    form->addRow(QStringLiteral("Хранилище УПР:"), upr);
    layout->addLayout(form);

    // Two folders the window keeps but does not show: the testing system's TEMP folder
    // (an entry of the connection profile) and the slide-lecture folder.
    ConnectionProfile& profile = context_.profile;
    // The TEMP folder lives in the profile by index, so the binding reads and writes through at
    // and setAt.
    const auto tempIndex = static_cast<std::size_t>(ConnectionProfile::indexOf("PathTempRORUD"));
    auto* temp = new QLineEdit(tab);
    temp->setObjectName(QStringLiteral("PathTempRORUD"));
    temp->setAccessibleName(QStringLiteral("Путь к папке TEMP RORUD"));
    bindings_.text(
        temp, [&profile, tempIndex] { return profile.at(tempIndex); },
        [&profile, tempIndex](const std::string& value) { profile.setAt(tempIndex, value); });
    checkPathOnLeave(temp);
    auto* slides = folderEdit(settings.pathCombatSL, tab);
    slides->setObjectName(QStringLiteral("PathCombatSL"));
    slides->setAccessibleName(QStringLiteral("Путь к папке распаковки слайд-лекции"));
    // Both edits are hidden but stay bound and path-checked, so their values still load and save.
    temp->setVisible(false);
    slides->setVisible(false);
    layout->addWidget(temp);
    layout->addWidget(slides);
    return tab;
}

QWidget* TFSettings::buildFtpTab()
{
    Settings& settings = context_.settings;
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    auto* form = new QFormLayout;
    auto* download = folderEdit(settings.pathDownLoadContent, tab);
    download->setObjectName(QStringLiteral("PathDownLoadContentRORUD"));
    form->addRow(QStringLiteral("Временная папка для скачки контента с FTP:"), download);
    layout->addLayout(form);
    auto* deleteTemp = checkBox("Удалять после успешного копирования", tab);
    bindings_.check(deleteTemp, settings.deleteFromTemp);
    layout->addWidget(deleteTemp);

    auto* exchanger = new QGroupBox(QStringLiteral("FTP-файлообменник"), tab);
    auto* exchangerForm = new QFormLayout(exchanger);
    auto* server = new QComboBox(exchanger);
    server->setObjectName(QStringLiteral("ServerFTPISOT"));
    // The choices come from the service's content server list at each refresh.
    bindings_.picker(server, settings.serverFtpIsot, [this] { return service_->contentServers(); });
    // The port is fixed at 21, read-only and bound to nothing.
    auto* port = new QLineEdit(QStringLiteral("21"), exchanger);
    port->setReadOnly(true);
    auto* login = new QLineEdit(exchanger);
    login->setObjectName(QStringLiteral("LoginFTPISOT"));
    bindings_.text(login, settings.loginFtpIsot);
    exchangerForm->addRow(QStringLiteral("Сервер VOVU:"), server);
    exchangerForm->addRow(QStringLiteral("Порт:"), port);
    exchangerForm->addRow(QStringLiteral("Логин:"), login);
    exchangerForm->addRow(QStringLiteral("Пароль:"), passwordEdit(settings.passwordFtpIsot, exchanger));
    exchangerForm->addRow(new QLabel(PlainTextWarning, exchanger));
    layout->addWidget(exchanger);

    // The group has no title; its first checkbox serves as the caption.
    auto* proxy = new QGroupBox(tab);
    auto* proxyForm = new QFormLayout(proxy);
    auto* proxyUse = checkBox("Использовать прокси-сервер для FTP/HTTP:", proxy);
    bindings_.check(proxyUse, settings.proxyUse);
    auto* proxyVovu = checkBox("Включая для подключения к VOVU", proxy);
    bindings_.check(proxyVovu, settings.proxyVovu);
    auto text = [&](std::string& field) {
        auto* edit = new QLineEdit(proxy);
        bindings_.text(edit, field);
        return edit;
    };
    proxyForm->addRow(proxyUse);
    proxyForm->addRow(proxyVovu);
    proxyForm->addRow(QStringLiteral("Адрес прокси:"), text(settings.proxyServer));
    proxyForm->addRow(QStringLiteral("Порт:"), text(settings.proxyPort));
    proxyForm->addRow(QStringLiteral("Логин:"), text(settings.proxyLogin));
    proxyForm->addRow(QStringLiteral("Пароль:"), passwordEdit(settings.proxyPassword, proxy));
    proxyForm->addRow(new QLabel(PlainTextWarning, proxy));
    layout->addWidget(proxy);

    auto* request = checkBox("Запрашивать недостающий контент через файлообменник, если нет на серверах", tab);
    bindings_.check(request, settings.autoRequestContent);
    auto* passive = checkBox("Использовать пассивный режим для FTP", tab);
    bindings_.check(passive, settings.ftpPassive);
    layout->addWidget(request);
    layout->addWidget(passive);
    layout->addStretch(1);
    return tab;
}

QWidget* TFSettings::buildSkinTab()
{
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    auto* form = new QFormLayout;
    auto* skin = new QComboBox(tab);
    skin->setObjectName(QStringLiteral("SkinPicker"));
    // The skin choices come from the service's skin names at each refresh.
    bindings_.picker(skin, context_.settings.skinDefault, [this] { return service_->skinNames(); });
    form->addRow(QStringLiteral("Выбор скина:"), skin);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Вы можете сами установить цветовую гамму программы. Для этого создайте "
                                                "копию файла \n"
                                                "Skin_Default.ini и переименуйте на Skin_[Название].ini\n"
                                                "Затем отредактируйте цветовые коды.\n"
                                                "При невозможности загрузки вашей цветовой гаммы, программа "
                                                "автоматически начнет \n"
                                                "загрузку Skin_Default.ini"),
                                 tab));
    layout->addStretch(1);
    return tab;
}

QWidget* TFSettings::buildSoundTab()
{
    // Captions are indexed by event number minus one, because sound events are numbered from 1.
    static const char* const events[Settings::SoundEventCount] = {
        "Запуск программы", "Завершение программы", "Операция завершена", "Ошибка",          "Выбор пути",
        "Передача завершена", "Начало операции",    "Диалог Инфо",        "Диалог Внимание"};
    Settings& settings = context_.settings;
    auto* tab = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(tab);
    auto* soundOn = checkBox("Включить звуки", tab);
    soundOn->setObjectName(QStringLiteral("SoundOn"));
    bindings_.check(soundOn, settings.soundOn);
    layout->addWidget(soundOn);
    auto* grid = new QFormLayout;
    // For example, event 5 takes caption index 4, "Выбор пути", and the picker name "SoundFile05".
    for (int event = 1; event <= Settings::SoundEventCount; ++event) {
        auto* on = checkBox(events[event - 1], tab);
        bindings_.check(on, settings.sound(event).on);
        auto* file = new QComboBox(tab);
        file->setObjectName(QStringLiteral("SoundFile%1").arg(event, 2, 10, QLatin1Char('0')));
        bindings_.picker(file, settings.sound(event).file, [this] { return service_->soundFiles(); });
        grid->addRow(on, file);
    }
    layout->addLayout(grid);
    auto* scheme = new QPushButton(QStringLiteral("Установить звуковую схему MAX"), tab);
    connect(scheme, &QPushButton::clicked, this, [this] {
        // The scheme changes the model only, so the controls are refreshed to show it.
        service_->applyMaxSoundScheme();
        refreshControls();
    });
    layout->addWidget(scheme);
    layout->addStretch(1);
    return tab;
}

QWidget* TFSettings::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    auto* save = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Сохранить"), row);
    save->setObjectName(QStringLiteral("SaveButton"));
    auto* cancel = new PictureButton(PictureButton::Kind::Cancel, QStringLiteral("Отменить изменения"), row);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    for (PictureButton* button : {save, cancel})
        button->setFixedSize(160, 25);
    // Save runs the service's saveAll in a background job; Cancel restores, reapplies the frame
    // and refreshes.
    connect(save, &PictureButton::clicked, this, [this] { saveAll(); });
    connect(cancel, &PictureButton::clicked, this, [this] { cancelChanges(); });
    layout->addStretch(1);
    layout->addWidget(save);
    layout->addWidget(cancel);
    return row;
}

}  // namespace zt
