/*
 * Builds the DC++ hub tab: read-only account fields, action buttons that start disabled, a results
 * grid, a fixed note, and two client-folder edits bound to settings. Hub operations go through the
 * owned DcHubAccount, and each runs through BackgroundJob when its button is clicked. After each
 * one, showAccount reads the nick, password and expiry again from context_.session. setUpAccount
 * chooses the button state from whether the session has a DC nick, and showEvent refreshes the
 * fields and the folder placeholders each time the tab is shown. Exceptions from newPassword and
 * showSummary are reported through context_.dialogs.
 */
#include "config/ui/DcHubPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/DisplayDate.h"
#include "config/core/AppContext.h"
#include "config/core/DcClientFolders.h"
#include "config/core/DcHubAccount.h"
#include "config/ui/ControlBindings.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/PictureButton.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* readOnly(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// Every button starts disabled. setRegistered enables register, newPassword, summary or exchange,
// but it does not touch the IP-access button.
PictureButton* button(const char* caption, const char* name, QWidget* parent)
{
    auto* made = new PictureButton(PictureButton::Kind::Other, QString::fromUtf8(caption), parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setMinimumHeight(25);
    made->setEnabled(false);
    return made;
}

// buildNote joins these lines with line breaks. The fifth and sixth lines read as one sentence
// split across two lines.
const char* const NoteLines[] = {
    "Регистрация ника проводится только один раз и изменять его нельзя.",
    "Пароль предоставляется только генерацией и действует один месяц.",
    "Продлить можно только сгенерировав новый пароль.",
    "Для принятия изменений в хабе требуется около 5 минут.",
    "Для подсчета трафика требуется включить в настроках DC++ - История - Ведение журнала ",
    "отдачи (Log uploaded segments).",
    "Не передавайте пароль другим: у каждого филиала свой логин, выданный отделом сопровождения филиалов.",
};

}  // namespace

// account_ gets the same context and the log. It is held by unique_ptr to a type only declared in
// the header, which is why the destructor is defined in this file.
DcHubPage::DcHubPage(AppContext& context, LogSink& log, ControlBindings& bindings, QWidget* parent)
    : QWidget(parent), context_(context), account_(std::make_unique<DcHubAccount>(context, log))
{
    auto* page = new QVBoxLayout(this);
    auto* layout = new QHBoxLayout;
    page->addLayout(layout, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(buildAccount());
    left->addWidget(buildButtons());
    // The grid is 10 rows by 3 columns, the same shape showSummary restores after clearing it.
    grid_ = new QTableWidget(10, 3, this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setVisible(false);
    grid_->verticalHeader()->setVisible(false);
    left->addWidget(grid_, 1);
    layout->addLayout(left, 3);
    layout->addWidget(buildNote(), 2);
    page->addWidget(buildFolders(bindings));
}

// Defaulted here, where DcHubAccount is a complete type, because unique_ptr needs the complete
// type to delete it.
DcHubPage::~DcHubPage() = default;

QWidget* DcHubPage::buildAccount()
{
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    // The nick starts read-only. Only setRegistered(false) makes it editable, so a nick can be
    // typed for registration.
    nick_ = readOnly(box);
    nick_->setObjectName(QStringLiteral("UserDC"));
    // The limit comes from DcHubAccount::MaxNickCharacters, so the edit refuses longer input as it
    // is typed.
    nick_->setMaxLength(static_cast<int>(DcHubAccount::MaxNickCharacters));
    password_ = readOnly(box);
    password_->setObjectName(QStringLiteral("PasswordDC"));
    expiry_ = readOnly(box);
    expiry_->setObjectName(QStringLiteral("TimeExpiredDC"));
    // This text stays until showAccount finds an expiry or a nick in the session.
    expiry_->setText(QString::fromUtf8(DcHubAccount::NotSignedIn));
    form->addRow(QStringLiteral("Ваш ник в DC++:"), nick_);
    form->addRow(QStringLiteral("Пароль DC++:"), password_);
    form->addRow(QStringLiteral("Срок действия пароля:"), expiry_);
    return box;
}

QWidget* DcHubPage::buildButtons()
{
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    register_ = button("Зарегистрировать ник для подсчета трафика", "RegisterDC", box);
    newPassword_ = button("Сгенерировать новый пароль", "NewPasswordDC", box);
    summary_ = button("Краткая информация", "SummaryDC", box);
    exchange_ = button("Прием/раздача по филиалам", "ExchangeDC", box);
    ipAccess_ = button("Установить уровень доступа по IP", "IpAccessDC", box);
    ipMask_ = new QCheckBox(QStringLiteral("Маска доступа по IP"), box);
    ipMask_->setEnabled(false);
    ipAddress_ = new QLineEdit(box);
    ipAddress_->setEnabled(false);
    grid->addWidget(register_, 0, 0, 1, 2);
    grid->addWidget(newPassword_, 1, 0);
    grid->addWidget(summary_, 1, 1);
    grid->addWidget(exchange_, 2, 0);
    grid->addWidget(ipAccess_, 2, 1);
    grid->addWidget(ipMask_, 3, 0);
    grid->addWidget(ipAddress_, 3, 1);
    // Only three buttons get click handlers here. The exchange and IP-access buttons have none in
    // this file.
    connect(register_, &QAbstractButton::clicked, this, [this] { registerNick(); });
    connect(newPassword_, &QAbstractButton::clicked, this, [this] { newPassword(); });
    connect(summary_, &QAbstractButton::clicked, this, [this] { showSummary(); });
    return box;
}

QWidget* DcHubPage::buildNote()
{
    note_ = new QPlainTextEdit(this);
    note_->setReadOnly(true);
    QStringList lines;
    for (const char* line : NoteLines)
        lines << QString::fromUtf8(line);
    note_->setPlainText(lines.join(QLatin1Char('\n')));
    return note_;
}

// Left empty, a folder is the client's usual folder, shown as the field's placeholder.
QWidget* DcHubPage::buildFolders(ControlBindings& bindings)
{
    auto* box = new QGroupBox(QStringLiteral("Папки клиента DC++"), this);
    auto* form = new QFormLayout(box);
    installFolder_ = new QLineEdit(box);
    installFolder_->setObjectName(QStringLiteral("DCInstallDir"));
    userFolder_ = new QLineEdit(box);
    userFolder_->setObjectName(QStringLiteral("DCUserFolder"));
    // Both edits are bound by reference to the settings strings, so each keystroke updates
    // settings.dcInstallFolder and settings.dcUserFolder.
    bindings.text(installFolder_, context_.settings.dcInstallFolder);
    bindings.text(userFolder_, context_.settings.dcUserFolder);
    form->addRow(QStringLiteral("Путь к DC++:"), installFolder_);
    form->addRow(QStringLiteral("Папка пользователя DC++:"), userFolder_);
    return box;
}

// The home folder is known once the environment list has been read, after the window was built.
void DcHubPage::showUsualFolders()
{
    // The usual folder only sets the placeholder text. An empty settings field stays empty.
    const QString usual = qt(DcClientFolders::defaultFolder(context_.session));
    installFolder_->setPlaceholderText(usual);
    userFolder_->setPlaceholderText(usual);
}

void DcHubPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from another tab: a nick typed for registration stays.
    showAccount(true);
    showUsualFolders();
}

void DcHubPage::showAccount(bool keepTypedNick)
{
    const Session& session = context_.session;
    // The field keeps its text only when keepTypedNick is set, the session has no nick, and the
    // field is editable. For example, an unregistered branch with a typed "abc" keeps "abc" when
    // it returns to the tab. Once the session has a nick, that nick always replaces the text.
    if (!keepTypedNick || !session.userDc.empty() || nick_->isReadOnly())
        nick_->setText(qt(session.userDc));
    password_->setText(qt(session.passwordDc));
    // When the session has neither an expiry nor a nick, the previous text stays, such as
    // DcHubAccount::NotSignedIn.
    if (!session.timeExpiredDc.empty() || !session.userDc.empty())
        expiry_->setText(qt(displayDateTime(session.timeExpiredDc)));
}

void DcHubPage::setUpAccount()
{
    showAccount();
    // A branch counts as registered exactly when the session holds a DC nick.
    setRegistered(!context_.session.userDc.empty());
}

void DcHubPage::setRegistered(bool registered)
{
    summary_->setEnabled(registered);
    exchange_->setEnabled(registered);
    register_->setEnabled(!registered);
    newPassword_->setEnabled(registered);
    // A registered nick becomes read-only, which also makes showAccount(true) overwrite the field
    // from the session.
    nick_->setReadOnly(registered);
}

void DcHubPage::reportFailure(const std::exception& error)
{
    // The dialog body has two lines: a fixed prefix and the exception's what() text.
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {"Расширенная ошибка:", error.what()});
}

void DcHubPage::registerNick()
{
    const std::string nick = nick_->text().toStdString();
    // The nick is copied out before the job, which captures the copy by reference. showAccount
    // runs whatever the result, so any session change appears. Only a true result switches the
    // buttons to the registered state.
    const bool registered = BackgroundJob::run([this, &nick] { return account_->registerNick(nick); });
    showAccount();
    if (registered)
        setRegistered(true);
}

void DcHubPage::newPassword()
{
    try {
        // The returned value is discarded. showAccount below reads the password from the session
        // after both success and failure.
        BackgroundJob::run([this] { return account_->newPassword(); });
    } catch (const std::exception& error) {
        reportFailure(error);
    }
    showAccount();
}

void DcHubPage::showSummary()
{
    HubTrafficSummary sums;
    try {
        // On failure the function returns before clear(), so the grid keeps its previous contents.
        sums = BackgroundJob::run([this] { return account_->summary(); });
    } catch (const std::exception& error) {
        reportFailure(error);
        return;
    }
    // clear() removes every item. The row count, column count and widths are then set again, so
    // each summary starts from the same layout.
    grid_->clear();
    grid_->setRowCount(10);
    grid_->setColumnCount(3);
    grid_->setColumnWidth(0, 200);
    grid_->setColumnWidth(1, 100);
    grid_->setColumnWidth(2, 100);
    // Row 0 is the header row, and rows 1 to 3 hold the three byte totals formatted by
    // DcHubAccount::formatBytes.
    const QString cells[4][2] = {
        {QStringLiteral("Параметр"), QStringLiteral("Значение")},
        {QStringLiteral("Всего передано вами байт"), qt(DcHubAccount::formatBytes(sums.sent, false))},
        {QStringLiteral("Всего получено вами байт"), qt(DcHubAccount::formatBytes(sums.received, true))},
        {QStringLiteral("Общий трафик хаба всех филиалов"), qt(DcHubAccount::formatBytes(sums.hubTotal, false))},
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 2; ++column)
            grid_->setItem(row, column, new QTableWidgetItem(cells[row][column]));
    // The third column gets only this header cell.
    grid_->setItem(0, 2, new QTableWidgetItem(QStringLiteral("Соотношение")));
}

}  // namespace zt
