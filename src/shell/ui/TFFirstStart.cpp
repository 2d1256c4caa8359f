/*
 * Runs a six-page first-start window (a welcome page and five steps) over a FirstStartWizard that
 * holds the state. The widgets pass what is typed or chosen to the wizard and show what it
 * reports. The Next button of a page first calls leavePage, which hands that page's connection
 * fields or method choice to the wizard, and then goToPage. The connection test, password setting
 * and file writing go through BackgroundJob::run, and their results are shown straight after the
 * call. A successful save hides the window and calls onFinished_, while closing the window exits
 * the application with code 0.
 */
#include "shell/ui/TFFirstStart.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "config/core/PasswordChange.h"
#include "config/core/SettingsService.h"
#include "widgets/BackgroundJob.h"
#include "widgets/SingleLineValidator.h"

namespace zt {
namespace {

// These are indexes into pages_ in the order the constructor adds the pages: 0 welcome, 1
// connection, 2 content, 3 method, 4 automation, 5 save. The content, automation and save pages
// pass their index as a literal to addNavigation.
constexpr int ConnectionPage = 1;
constexpr int MethodPage = 3;

QString qt(const std::string& text) { return QString::fromStdString(text); }
std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Creates a named line edit; with masked set, it echoes the input as password characters.
QLineEdit* edit(QWidget* parent, const char* name, bool masked = false)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    if (masked)
        field->setEchoMode(QLineEdit::Password);
    return field;
}

}  // namespace

// wizard_ is given *settings_, so settings_ must be declared, and therefore initialised, before
// wizard_. SettingsService and the PasswordChange objects report to quietPane_.
TFFirstStart::TFFirstStart(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      settings_(std::make_unique<SettingsService>(context, quietPane_)),
      wizard_(std::make_unique<FirstStartWizard>(context, *settings_, CentralServerAddresses::load(context.programFolder)))
{
    setWindowTitle(QStringLiteral("Первый запуск программы \"Зарвел-Информационный комплекс\""));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("ПЕРВЫЙ ЗАПУСК"), this);
    title->setObjectName(QStringLiteral("BigTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    // The order of these calls fixes the page indexes that ConnectionPage, MethodPage and the
    // literal indexes in addNavigation rely on.
    pages_->addWidget(buildWelcomePage());
    pages_->addWidget(buildConnectionPage());
    pages_->addWidget(buildContentPage());
    pages_->addWidget(buildMethodPage());
    pages_->addWidget(buildAutomationPage());
    pages_->addWidget(buildSavePage());
    layout->addWidget(pages_, 1);
    pages_->setCurrentIndex(0);
    // This runs after every page is built, so all the line edits already exist when it is called.
    SingleLineValidator::installOnEveryEdit(this);
    resize(640, 480);
}

TFFirstStart::~TFFirstStart()
{
    // The controls' handlers use the wizard: remove them while it still exists.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

QWidget* TFFirstStart::newPage(const QString& title, QVBoxLayout*& layout)
{
    // The caller gets the page's layout through the reference parameter. An empty title, as on the
    // welcome page, adds no caption.
    auto* page = new QWidget(pages_);
    layout = new QVBoxLayout(page);
    if (!title.isEmpty()) {
        auto* caption = new QLabel(title, page);
        caption->setObjectName(QStringLiteral("PageTitle"));
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        layout->addWidget(caption);
    }
    return page;
}

// "<< Назад" on every page but the first, "Далее >>" on every page but the last.
void TFFirstStart::addNavigation(QVBoxLayout* layout, int page, QPushButton** next)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    if (page > 0) {
        auto* back = new QPushButton(QStringLiteral("<< Назад"), pages_);
        back->setObjectName(QStringLiteral("Back%1").arg(page));
        // Back does not call leavePage, so values on the page being left reach the wizard only
        // when that page is left with Next.
        connect(back, &QPushButton::clicked, this, [this, page] { goToPage(page - 1); });
        row->addWidget(back);
    }
    // The last page gets no Next button. In that case *next is not written, so the caller's
    // pointer keeps whatever it held.
    if (page + 1 < FirstStartWizard::PageCount) {
        auto* forward = new QPushButton(QStringLiteral("Далее >>"), pages_);
        forward->setObjectName(QStringLiteral("Next%1").arg(page));
        connect(forward, &QPushButton::clicked, this, [this, page] {
            // The page's values are handed to the wizard before the next page is shown.
            leavePage(page);
            goToPage(page + 1);
        });
        row->addWidget(forward);
        if (next)
            *next = forward;
    }
    // The stretch pushes the navigation row to the bottom of the page.
    layout->addStretch(1);
    layout->addLayout(row);
}

QWidget* TFFirstStart::buildWelcomePage()
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = newPage({}, layout);
    layout->addWidget(wrapped(
        QStringLiteral("Добро пожаловать в Зарвел-Информационный комплекс — рабочее место администратора филиала.\n\n"
                       "Программа еще не настроена на этом компьютере. Мастер поможет указать подключение к "
                       "базам данных филиала, папку с контентом, способ подключения к серверу Зарвел и пароль "
                       "филиала."),
        page));
    layout->addWidget(wrapped(QStringLiteral("   Мастер состоит из 5 шагов, последний который является сохранение "
                                             "настроек, после чего вы сможете работать с программой."),
                              page));
    addNavigation(layout, 0);
    return page;
}

QWidget* TFFirstStart::buildConnectionPage()
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = newPage(QStringLiteral("Шаг 1/5: Настройка подключения к базам данных"), layout);
    layout->addWidget(new QLabel(QStringLiteral("Настройки для подключения к справочникам и к базе Contingent"), page));
    auto* form = new QFormLayout;
    server_ = edit(page, "Server");
    login_ = edit(page, "Login");
    password_ = edit(page, "Password", true);
    form->addRow(QStringLiteral("Сервер:"), server_);
    form->addRow(QStringLiteral("Логин:"), login_);
    form->addRow(QStringLiteral("Пароль:"), password_);
    layout->addLayout(form);
    test_ = new QPushButton(QStringLiteral("Тест"), page);
    test_->setObjectName(QStringLiteral("TestButton"));
    connect(test_, &QPushButton::clicked, this, [this] { runTest(); });
    layout->addWidget(test_, 0, Qt::AlignLeft);

    branchNote_ = new QLabel(QStringLiteral("Программа обнаружила, что у вас зарегестрировано более одного филиала в \n"
                                            "базе ContingentF.\n"
                                            "Пожалуйста, выберете филиал, под которым нужно представлятся в системе:"),
                             page);
    branchNote_->setObjectName(QStringLiteral("BranchNote"));
    branches_ = new QComboBox(page);
    branches_->setObjectName(QStringLiteral("BranchPicker"));
    // activated fires only on a user's choice. The setCurrentIndex(0) in showTestOutcome does not
    // pass through here, so chooseBranch is called only when a branch is picked by hand.
    connect(branches_, &QComboBox::activated, this, [this](int index) { wizard_->chooseBranch(index); });
    // The note and the picker stay hidden until a test reports several branches.
    branchNote_->setVisible(false);
    branches_->setVisible(false);
    layout->addWidget(branchNote_);
    layout->addWidget(branches_);
    layout->addWidget(wrapped(QStringLiteral("   Подключения к другим базам вы сможете настроить в Главное --> "
                                             "Настройки. Если вы не укажите правильно данные, работать с "
                                             "программой будет невозможно."),
                              page));
    addNavigation(layout, ConnectionPage, &connectionNext_);
    // Next on this page stays disabled until a test leaves the wizard reporting the page complete.
    connectionNext_->setEnabled(false);
    return page;
}

QWidget* TFFirstStart::buildContentPage()
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = newPage(QStringLiteral("Шаг 2/5: Настройка пути к контенту"), layout);
    layout->addWidget(
        new QLabel(QStringLiteral("Укажите где находится контент zaduzu, включая папку \"internal\""), page));
    auto* model = new QFileSystemModel(page);
    // The tree lists only folders and drives, without the "." and ".." entries.
    model->setFilter(QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    model->setRootPath(QStringLiteral("/"));
    auto* tree = new QTreeView(page);
    tree->setObjectName(QStringLiteral("FolderTree"));
    tree->setModel(model);
    // Only the name column is kept; the other columns of the file system model are hidden.
    for (int column = 1; column < model->columnCount(); ++column)
        tree->hideColumn(column);
    tree->header()->setVisible(false);
    layout->addWidget(tree, 1);
    // The starting text is set before the textChanged handler is connected, so this text itself is
    // not passed to the wizard.
    contentPath_ = new QLineEdit(QString::fromUtf8(FirstStartWizard::InitialPathText), page);
    contentPath_->setObjectName(QStringLiteral("ContentPath"));
    layout->addWidget(contentPath_);
    layout->addWidget(new QLabel(QStringLiteral("Другие источники вы сможете настроить в Главное --> Настройки"), page));
    // Choosing a folder in the tree writes its path into the edit, and the edit's textChanged
    // handler then passes it to the wizard. Text typed straight into the edit takes the same
    // route.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, model](const QModelIndex& current) {
                if (current.isValid())
                    contentPath_->setText(model->filePath(current));
            });
    connect(contentPath_, &QLineEdit::textChanged, this,
            [this](const QString& path) { wizard_->setContentPath(path.toStdString()); });
    addNavigation(layout, 2);
    return page;
}

QWidget* TFFirstStart::buildMethodPage()
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = newPage(QStringLiteral("Шаг 3/5: Способ подключения и пароль филиала"), layout);
    auto* box = new QGroupBox(QStringLiteral("Способ подключения"), page);
    box->setObjectName(QStringLiteral("ConnectionMethod"));
    auto* boxLayout = new QVBoxLayout(box);
    method_ = new QButtonGroup(box);
    auto* internet = new QRadioButton(QStringLiteral("Через Интернет"), box);
    auto* zivozi = new QRadioButton(QStringLiteral("Через VSAT \"Zivozi\""), box);
    // The button ids are the enum values, so applyMethod can cast checkedId() straight back to
    // ConnectionMethod.
    method_->addButton(internet, static_cast<int>(FirstStartWizard::ConnectionMethod::Internet));
    method_->addButton(zivozi, static_cast<int>(FirstStartWizard::ConnectionMethod::Zivozi));
    // Internet is the default. setChecked does not emit idClicked, so the wizard learns the choice
    // when goToPage or leavePage calls applyMethod.
    internet->setChecked(true);
    boxLayout->addWidget(internet);
    boxLayout->addWidget(zivozi);
    connect(method_, &QButtonGroup::idClicked, this, [this] { applyMethod(); });
    layout->addWidget(box);

    auto* form = new QFormLayout;
    newPassword_ = edit(page, "NewPassword", true);
    confirmation_ = edit(page, "ConfirmPassword", true);
    // The maximum length only limits typing; the 8-15 rule below is shown as text.
    newPassword_->setMaxLength(static_cast<int>(PasswordChange::MaxLength));
    confirmation_->setMaxLength(static_cast<int>(PasswordChange::MaxLength));
    form->addRow(QStringLiteral("Новый пароль:"), newPassword_);
    form->addRow(QStringLiteral("Подтверждение:"), confirmation_);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Длина пароля должна составлять 8-15 символов!"), page));
    auto* set = new QPushButton(QStringLiteral("Установить пароль"), page);
    set->setObjectName(QStringLiteral("SetPasswordButton"));
    connect(set, &QPushButton::clicked, this, [this] { setPassword(); });
    passwordResult_ = new QLabel(page);
    passwordResult_->setObjectName(QStringLiteral("PasswordResult"));
    auto* row = new QHBoxLayout;
    row->addWidget(set);
    row->addWidget(passwordResult_, 1);
    layout->addLayout(row);
    addNavigation(layout, MethodPage);
    return page;
}

QWidget* TFFirstStart::buildAutomationPage()
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = newPage(QStringLiteral("Шаг 4/5: Настройка автоматизации программы"), layout);
    layout->addWidget(wrapped(QStringLiteral("Вы можете автоматизировать некоторые части программы, для повышения "
                                             "эффективности и быстродействия работы."),
                              page));
    // The reference points into the wizard, so each checkbox writes straight into wizard_'s
    // automation fields. This is why the destructor removes the controls while the wizard still
    // exists.
    FirstStartWizard::Automation& automation = wizard_->automation();
    auto add = [&](const char* caption, const char* name, bool& field) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), page);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(field);
        // field is captured by reference to the wizard's member, not copied. Each toggle therefore
        // updates the wizard at once.
        connect(box, &QCheckBox::toggled, this, [&field](bool on) { field = on; });
        layout->addWidget(box);
    };
    add("Проверять новую версию при входе (требуется прямой доступ в Интернет)", "CheckNewVersion",
        automation.checkNewVersion);
    add("Проверять расхождение версий баз при входе в систему", "CheckBaseVersions", automation.checkBaseVersions);
    add("Проверять расхождение версий ПО при входе в систему", "CheckProgramVersions",
        automation.checkProgramVersions);
    addNavigation(layout, 4);
    return page;
}

QWidget* TFFirstStart::buildSavePage()
{
    QVBoxLayout* layout = nullptr;
    QWidget* page = newPage(QStringLiteral("Шаг 5/5: Сохранение настроек"), layout);
    layout->addWidget(wrapped(
        QStringLiteral("Минимальная настройка программы успешно завершена! Вы можете более подробней настроить её в "
                       "главном меню программы -> Главное -> Настройки. Укажите пожалуйста название профиля "
                       "подключений или оставьте без изменений и нажмите кнопку \"Сохранить настройки\"."),
        page));
    auto* form = new QFormLayout;
    profileName_ = edit(page, "ProfileName");
    // The default name is set before the textChanged handler is connected. So the save button's
    // state and settings.profileDefault are not set from it until the name is edited.
    profileName_->setText(QString::fromLatin1(FirstStartWizard::DefaultProfileName));
    form->addRow(QStringLiteral("Название профиля подключении:"), profileName_);
    layout->addLayout(form);
    sounds_ = new QCheckBox(QStringLiteral("Включить озвучивание событий"), page);
    sounds_->setObjectName(QStringLiteral("Sounds"));
    layout->addWidget(sounds_);
    save_ = new QPushButton(QStringLiteral("Сохранить настройки и начать работу с программой"), page);
    save_->setObjectName(QStringLiteral("SaveButton"));
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(profileName_, &QLineEdit::textChanged, this, [this](const QString& name) {
        // Every edit of the name is written into the shared settings at once, before any save.
        context_.settings.profileDefault = name.toStdString();
        save_->setEnabled(FirstStartWizard::canSave(name.toStdString()));
    });
    layout->addWidget(save_, 0, Qt::AlignLeft);
    saveResult_ = wrapped(QString(), page);
    saveResult_->setObjectName(QStringLiteral("SaveResult"));
    QPalette warning = saveResult_->palette();
    // Dark red marks the save failure message.
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    saveResult_->setPalette(warning);
    saveResult_->hide();
    layout->addWidget(saveResult_);
    addNavigation(layout, 5);
    return page;
}

int TFFirstStart::page() const { return pages_->currentIndex(); }

void TFFirstStart::goToPage(int page)
{
    // An index outside the page range is ignored, and the current page stays.
    if (page < 0 || page >= FirstStartWizard::PageCount)
        return;
    pages_->setCurrentIndex(page);
    // Entering the method page hands the checked radio button to the wizard, so the default
    // Internet choice is recorded even if it is never clicked.
    if (page == MethodPage)
        applyMethod();
}

void TFFirstStart::leavePage(int page)
{
    if (page == ConnectionPage)
        wizard_->leaveConnectionPage(text(server_), text(login_), text(password_));
    else if (page == MethodPage)
        applyMethod();
}

void TFFirstStart::applyMethod()
{
    wizard_->chooseMethod(static_cast<FirstStartWizard::ConnectionMethod>(method_->checkedId()));
}

void TFFirstStart::runTest()
{
    // The names from any earlier test are cleared, and showTestOutcome then adds the new ones.
    branches_->clear();
    const std::string connection = wizard_->prepareTest(text(server_), text(login_), text(password_));
    SqlClient& sql = context_.sql;
    // The lambda captures sql and connection by reference, which holds because the result of run
    // is used before they go out of scope.
    wizard_->applyTest(BackgroundJob::run([&] { return FirstStartWizard::runTest(sql, connection); }));
    showTestOutcome();
}

void TFFirstStart::showTestOutcome()
{
    const FirstStartWizard::TestOutcome& outcome = wizard_->lastTest();
    // The button's caption shows the test status, and its tooltip shows the error text the outcome
    // holds.
    test_->setText(qt(FirstStartWizard::testCaption(outcome.status)));
    test_->setToolTip(qt(outcome.error));
    for (const auto& branch : outcome.branches)
        branches_->addItem(qt(branch.name));
    if (!outcome.branches.empty())
        branches_->setCurrentIndex(0);
    const bool several = outcome.status == FirstStartWizard::TestStatus::SeveralBranches;
    branchNote_->setVisible(several);
    branches_->setVisible(several);
    // Next is enabled or disabled again after every test, so a failed retest disables it.
    connectionNext_->setEnabled(wizard_->connectionPageComplete());
}

void TFFirstStart::setPassword()
{
    // The checked connection method is handed to the wizard first, so the password is set for the
    // current choice.
    applyMethod();
    PasswordChange change(context_, quietPane_);
    const std::string newPassword = text(newPassword_);
    const std::string confirmation = text(confirmation_);
    passwordResult_->setText(qt(BackgroundJob::run(
        [&] { return FirstStartWizard::setPassword(change, newPassword, confirmation); })));
}

void TFFirstStart::save()
{
    const std::string name = text(profileName_);
    // This check repeats the button's enabled state, because that state is only set once the name
    // has been edited.
    if (!FirstStartWizard::canSave(name))
        return;
    // The caption is kept so it can be put back after a failed save.
    const QString caption = save_->text();
    save_->setText(QStringLiteral("Сохраняем..."));
    save_->setEnabled(false);
    saveResult_->hide();
    wizard_->prepareSave(name, sounds_->isChecked());
    if (BackgroundJob::run([this] { return wizard_->writeFiles(); })) {
        finish();
        return;
    }
    // The user corrects what the message names and saves again: every field stays as typed.
    save_->setText(caption);
    save_->setEnabled(true);
    saveResult_->setText(QStringLiteral("Настройки не сохранены. ") + qt(settings_->lastSaveError()));
    saveResult_->show();
}

void TFFirstStart::finish()
{
    // hide() sends no close event, so closeEvent, which would exit the application, is not
    // reached. onFinished_ may be empty, and then nothing more happens.
    hide();
    if (onFinished_)
        onFinished_();
}

void TFFirstStart::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing the window by hand leaves the event loop with code 0, ending the program.
    QCoreApplication::exit(0);
}

}  // namespace zt
