/*
 * Builds the digital-library window and routes each button and menu action to the Library core
 * through BackgroundJob. The left side lists unsent orders as checkable items kept in step with
 * shownOrders_, so a checked row maps back to its LibraryOrder. The right side creates readers
 * from the student frame and sends random orders under a progress gauge, above the log.
 * WindowWorkGuard receives activate as its callback, and the two bulk actions run inside its Run
 * so they start only when it allows. Error dialogs are raised only for random orders and history
 * clearing.
 */
#include "content/ui/TFLibary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "academic/ui/TFFrameStudentList.h"
#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/ProgressBarPort.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Text of the read-only description; the empty entries become blank lines when joined.
const char* const DescriptionLines[] = {
    "Данный модуль предназначен для быстрого заказа ",
    "продуктов и добавления пользователей в БД..",
    "",
    "Вы можете одним кликом добавить всех новых ",
    "пользователей из базы dbProgressRegister, создавая логин в ",
    "виде номера контракта и паролем 958.",
    "",
    "Так же вы можете подтвердить одним кликом все заказы ",
    "студентов в библиотеке.",
};

// Every action button in this window is a plain-kind PictureButton, named for lookup and at least
// 25 pixels high.
PictureButton* button(const char* caption, const char* name, QWidget* parent)
{
    auto* made = new PictureButton(PictureButton::Kind::Other, QString::fromUtf8(caption), parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setMinimumHeight(25);
    return made;
}

}  // namespace

// The left column holds the description and the orders; the right column holds reader creation,
// random orders and the log.
TFLibary::TFLibary(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Управление цифровой библиотекой"), parent), context_(context)
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* description = new QPlainTextEdit(this);
    description->setReadOnly(true);
    QStringList lines;
    for (const char* line : DescriptionLines)
        lines << QString::fromUtf8(line);
    description->setPlainText(lines.join(QLatin1Char('\n')));
    description->setMaximumHeight(150);
    left->addWidget(description);
    left->addWidget(buildOrders(), 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(buildReaders());
    right->addWidget(buildRandomOrders());
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    right->addWidget(log_, 1);
    layout->addLayout(right, 1);
    resize(780, 580);

    // core_ is built last because it takes references to log_ and gauge_, which exist only once
    // buildRandomOrders and the log setup have run.
    core_ = std::make_unique<Library>(context_, *log_, *gauge_);
    guard_ = new WindowWorkGuard(*this, [this] { activate(); });
}

TFLibary::~TFLibary() = default;

// Builds the order list together with its right-click menu.
QWidget* TFLibary::buildOrders()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Список не отправленных заказов:"), box));
    orders_ = new QListWidget(box);
    orders_->setObjectName(QStringLiteral("CheckListBox1"));
    orders_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(orders_, 1);
    orderMenu_ = new QMenu(this);
    orderMenu_->addAction(QStringLiteral("Обновить список"), this, [this] { refreshOrders(); });
    orderMenu_->addAction(QStringLiteral("Подтвердить выделенные"), this, [this] { confirmChecked(); });
    orderMenu_->addAction(QStringLiteral("Подтвердить все"), this, [this] { confirmAll(); });
    orderMenu_->addAction(QStringLiteral("Снять выделение"), this, [this] { uncheckAll(); });
    // The menu position arrives in viewport coordinates, so it is mapped from the viewport, not
    // from the list, before the popup.
    connect(orders_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { orderMenu_->popup(orders_->viewport()->mapToGlobal(at)); });
    return box;
}

// Builds the reader form under the student frame.
QWidget* TFLibary::buildReaders()
{
    auto* box = new QGroupBox(QStringLiteral("Создание пользователя"), this);
    auto* layout = new QVBoxLayout(box);
    frame_ = new TFFrameStudentList(box);
    layout->addWidget(frame_);
    auto* form = new QFormLayout;
    login_ = new QLineEdit(box);
    login_->setObjectName(QStringLiteral("Edit1"));
    // The login is capped at 15 characters and the password at 10.
    login_->setMaxLength(15);
    password_ = new QLineEdit(box);
    password_->setObjectName(QStringLiteral("Edit2"));
    password_->setMaxLength(10);
    form->addRow(QStringLiteral("Логин:"), login_);
    form->addRow(QStringLiteral("Пароль:"), password_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* bulk = button("Заполнить из dbProgressRegister", "FillButton", box);
    auto* one = button("Добавить пользователя", "AddButton", box);
    connect(bulk, &QAbstractButton::clicked, this, [this] { addMissingReaders(); });
    connect(one, &QAbstractButton::clicked, this, [this] { addReader(); });
    buttons->addWidget(bulk);
    buttons->addWidget(one);
    layout->addLayout(buttons);
    // Changing either the student or the contract combo refills the login with the frame's
    // contract text.
    connect(frame_->studentBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { login_->setText(frame_->contractText()); });
    connect(frame_->contractBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { login_->setText(frame_->contractText()); });
    return box;
}

// Builds the random-order controls and the gauge that core_ reports into.
QWidget* TFLibary::buildRandomOrders()
{
    auto* box = new QGroupBox(QStringLiteral("Случайные заказы"), this);
    auto* layout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    count_ = new QComboBox(box);
    count_->setObjectName(QStringLiteral("ComboBox1"));
    // Gives ten choices, 50, 100 and so on up to 500, with 500 preselected.
    for (int n = 50; n <= 500; n += 50)
        count_->addItem(QString::number(n));
    count_->setCurrentText(QStringLiteral("500"));
    // Checked and disabled, and nothing in this file reads it.
    randomReader_ = new QCheckBox(QStringLiteral("Случайный пользователь"), box);
    randomReader_->setChecked(true);
    randomReader_->setEnabled(false);
    row->addWidget(count_);
    row->addWidget(randomReader_, 1);
    layout->addLayout(row);
    auto* send = button("Создать и отправить случайные заказы", "Button1", box);
    auto* clear = button("Удалить историю заказов", "Button2", box);
    connect(send, &QAbstractButton::clicked, this, [this] { sendRandomOrders(); });
    connect(clear, &QAbstractButton::clicked, this, [this] { clearHistory(); });
    layout->addWidget(send);
    layout->addWidget(clear);
    gauge_ = new ProgressBarPort(box);
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    layout->addWidget(gauge_);
    return box;
}

void TFLibary::reportFailure(const std::exception& error)
{
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {"Описание ошибки:", error.what()});
}

// If the students job yields nothing, the frame keeps its rows, but the orders are still
// refreshed. StudentSelection::First selects the first row, and the login is then filled from its
// contract.
void TFLibary::activate()
{
    const auto students = BackgroundJob::run([this] { return core_->students(); });
    if (students) {
        frame_->setRows(*students, StudentSelection::First);
        login_->setText(frame_->contractText());
    }
    refreshOrders();
}

// Keeps a copy in shownOrders_, so list item i always stands for shownOrders_[i]; each new item
// starts unchecked.
void TFLibary::showOrders(const std::vector<LibraryOrder>& orders)
{
    shownOrders_ = orders;
    orders_->clear();
    for (const LibraryOrder& order : orders) {
        auto* item = new QListWidgetItem(qt(order.description), orders_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// When the job yields nothing, the list keeps what it showed before.
void TFLibary::refreshOrders()
{
    const auto orders = BackgroundJob::run([this] { return core_->orders(); });
    if (orders)
        showOrders(*orders);
}

// The loop is bounded by both counts. With three items where items 0 and 2 are checked, two orders
// go to confirm in list order. The list is refreshed afterwards even when nothing was checked.
void TFLibary::confirmChecked()
{
    std::vector<LibraryOrder> checked;
    for (int i = 0; i < orders_->count() && i < static_cast<int>(shownOrders_.size()); ++i)
        if (orders_->item(i)->checkState() == Qt::Checked)
            checked.push_back(shownOrders_[static_cast<std::size_t>(i)]);
    BackgroundJob::run([this, &checked] { return core_->confirm(checked); });
    refreshOrders();
}

// Passes only the number of shown lines, not the orders themselves. The list is refreshed only
// when the job reports success.
void TFLibary::confirmAll()
{
    const std::size_t lines = static_cast<std::size_t>(orders_->count());
    if (BackgroundJob::run([this, lines] { return core_->confirmAll(lines); }))
        refreshOrders();
}

void TFLibary::uncheckAll()
{
    for (int i = 0; i < orders_->count(); ++i)
        orders_->item(i)->setCheckState(Qt::Unchecked);
}

// The three texts are copied here on the UI thread, so the worker never reads a widget.
void TFLibary::addReader()
{
    const std::string name = frame_->studentText().toStdString();
    const std::string login = login_->text().toStdString();
    const std::string password = password_->text().toStdString();
    BackgroundJob::run([&] { return core_->addReader(name, login, password); });
}

// Leaves at once if the guard does not start the run. Stop is cleared before the job, so an
// earlier stop does not end this run immediately.
void TFLibary::addMissingReaders()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    const std::vector<StudentContract> students = frame_->rows();
    gauge_->clearStop();
    BackgroundJob::run([this, &students] { return core_->addMissingReaders(students); });
}

// The count goes to the core as the chosen text, for example "500".
void TFLibary::sendRandomOrders()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    const std::string count = count_->currentText().toStdString();
    try {
        BackgroundJob::run([this, &count] { return core_->sendRandomOrders(count); });
    } catch (const std::exception& error) {
        reportFailure(error);
    }
}

// Runs outside the guard, and a failure is shown in a dialog.
void TFLibary::clearHistory()
{
    try {
        BackgroundJob::run([this] { return core_->clearHistory(); });
    } catch (const std::exception& error) {
        reportFailure(error);
    }
}

}  // namespace zt
