/*
 * Shows a contract's payment orders filtered by print days, payment kind and paid state, and saves
 * the shown list. The constructor builds the log, the PayList core bound to it, the grid and the
 * choice panel, then wires the two buttons. The guard is handed loadLists as its load step, which
 * fills the student frame and the two kind lists. showOrders turns the controls into a
 * PaymentOrderFilter, runs the query through BackgroundJob and keeps the rows in orders_. fillGrid
 * draws orders_, and saveList hands the same rows back to the core.
 */
#include "academic/ui/TFPay.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

#include "academic/ui/TFFrameStudentList.h"
#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/DayPicker.h"
#include "widgets/GridColumns.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/RowGrid.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

// One width per grid column in header order; the count must stay equal to the 7 columns set in the
// constructor and filled in fillGrid.
constexpr std::array<int, 7> ColumnWidths{250, 100, 100, 100, 100, 50, 100};

// Two lists kept on the same index: choosing in one selects the same item in the other.
void keepInStep(QComboBox* one, QComboBox* other)
{
    // activated fires only on a user choice, so setCurrentIndex here does not bounce back; the
    // blocker also silences the other list's own signals while it follows.
    QObject::connect(one, &QComboBox::activated, other, [other](int index) {
        const QSignalBlocker block(other);
        other->setCurrentIndex(index);
    });
}

}  // namespace

TFPay::TFPay(AppContext& context, QWidget* parent)
    : ModuleWindow(QString::fromUtf8(PayList::Caption), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    core_ = std::make_unique<PayList>(context_, *log_);
    grid_ = newRowGrid(this, "PayGrid");
    grid_->setColumnCount(7);
    grid_->setHorizontalHeaderLabels(
        {"Плательщик", "Дата платежки", "Срок платежки", "Сумма", "Подтверждена", "Код", QString()});
    GridColumns::fit(*grid_, ColumnWidths);

    auto* layout = new QVBoxLayout(this);
    // Must come before the connects below, because buildChoicePanel is what creates show_ and
    // save_.
    layout->addWidget(buildChoicePanel());
    layout->addWidget(grid_, 3);
    layout->addWidget(log_, 1);
    connect(show_, &PictureButton::clicked, this, [this] { showOrders(); });
    connect(save_, &PictureButton::clicked, this, [this] { saveList(); });
    guard_ = new WindowWorkGuard(*this, [this] { loadLists(); });
    resize(820, 560);
}

TFPay::~TFPay() = default;

QWidget* TFPay::buildChoicePanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    frame_ = new TFFrameStudentList(panel);
    grid->addWidget(frame_, 0, 0, 2, 1);

    auto* paidBox = new QGroupBox(QStringLiteral("Оплачено?"), panel);
    auto* paidLayout = new QHBoxLayout(paidBox);
    // Button ids are the item positions (0 "Нет", 1 "Да", 2 "Все"), and the checked id is cast
    // straight to PaidState, so reordering the items changes the state sent; "Все" starts checked.
    paid_ = new QButtonGroup(paidBox);
    const QStringList items{"Нет", "Да", "Все"};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], paidBox);
        radio->setChecked(i == 2);
        paid_->addButton(radio, i);
        paidLayout->addWidget(radio);
    }
    grid->addWidget(paidBox, 0, 1);
    show_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Вывести"), panel);
    show_->setObjectName(QStringLiteral("Show"));
    save_ = new PictureButton(PictureButton::Kind::Other, QStringLiteral("Сохранить в файл"), panel);
    save_->setObjectName(QStringLiteral("Save"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(show_);
    buttons->addWidget(save_);
    grid->addLayout(buttons, 1, 1);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(new QLabel(QStringLiteral("Тип платежки:"), panel));
    payNumbers_ = new QComboBox(panel);
    payNumbers_->setObjectName(QStringLiteral("PayNumbers"));
    payNumbers_->setMinimumWidth(60);
    payTexts_ = new QComboBox(panel);
    payTexts_->setObjectName(QStringLiteral("PayTexts"));
    payTexts_->setMinimumWidth(200);
    kinds->addWidget(payNumbers_);
    kinds->addWidget(payTexts_, 1);
    keepInStep(payNumbers_, payTexts_);
    keepInStep(payTexts_, payNumbers_);
    kinds->addSpacing(12);
    kinds->addWidget(new QLabel(QStringLiteral("С"), panel));
    from_ = newDayPicker(panel, "FromDay");
    from_->setDate(QDate(2000, 1, 1));
    kinds->addWidget(from_);
    kinds->addWidget(new QLabel(QStringLiteral("По"), panel));
    to_ = newDayPicker(panel, "ToDay");
    to_->setDate(QDate(2010, 12, 31));
    kinds->addWidget(to_);
    grid->addLayout(kinds, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    return panel;
}

void TFPay::loadLists()
{
    // run hands back the job's result here; a part that comes back empty leaves its control's
    // previous contents in place.
    const PayLists lists = BackgroundJob::run([this] { return core_->loadLists(); });
    if (lists.students)
        frame_->setRows(*lists.students, StudentSelection::First);
    if (lists.kinds)
        fillKinds(*lists.kinds);
}

void TFPay::fillKinds(const std::vector<PayKind>& kinds)
{
    payNumbers_->clear();
    payTexts_->clear();
    // Both lists start with an empty item, so index 0 means no kind filter and kind i sits at
    // index i + 1 in both lists, keeping their indexes equal.
    payNumbers_->addItem(QString());
    payTexts_->addItem(QString());
    for (const PayKind& kind : kinds) {
        payNumbers_->addItem(qt(kind.number));
        payTexts_->addItem(qt(kind.text));
    }
}

void TFPay::showOrders()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    const auto contract = frame_->current();
    if (!contract) {
        log_->addLine("Не выбран студент.");
        return;
    }
    PaymentOrderFilter filter;
    filter.contractId = contract->contractId;
    filter.printed = {dayOf(from_->date()), dayOf(to_->date())};
    // The number is taken at the texts list's index, which equals the numbers list's index because
    // the two are kept in step.
    if (!payNumbers_->currentText().isEmpty())
        filter.payNumber = payNumbers_->itemText(payTexts_->currentIndex()).toStdString();
    filter.paid = static_cast<PaidState>(paid_->checkedId());
    try {
        // orders_ is assigned only after the job returns, so when it throws, the previous rows
        // stay both in orders_ and on the grid.
        orders_ = BackgroundJob::run([this, filter] { return core_->orders(filter); });
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
        return;
    }
    fillGrid();
}

void TFPay::fillGrid()
{
    // The table owns the new items, and setItem replaces any item left in a reused row.
    grid_->setRowCount(static_cast<int>(orders_.size()));
    for (int row = 0; row < static_cast<int>(orders_.size()); ++row) {
        const PaymentOrderRow& order = orders_[static_cast<std::size_t>(row)];
        const std::array<const std::string*, 7> cells{&order.payer,     &order.printed,   &order.payBy, &order.sum,
                                                      &order.confirmed, &order.payNumber, &order.marker};
        for (int column = 0; column < 7; ++column)
            grid_->setItem(row, column, new QTableWidgetItem(qt(*cells[static_cast<std::size_t>(column)])));
    }
    GridColumns::fit(*grid_, ColumnWidths);
}

void TFPay::saveList()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    // The paid state and names are read from the controls now, while orders_ holds the rows of the
    // last successful showOrders.
    const auto paid = static_cast<PaidState>(paid_->checkedId());
    const std::string student = frame_->studentText().toStdString();
    const std::string contract = frame_->contractText().toStdString();
    try {
        // Capturing by reference works because run returns only after the job has finished, so
        // these locals outlive it.
        BackgroundJob::run([&] { return core_->saveList(paid, student, contract, orders_); });
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
    }
}

}  // namespace zt
