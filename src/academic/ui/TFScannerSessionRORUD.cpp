/*
 * Monitors running student sessions in a grid, refreshed by hand or on a timer, and cancels chosen
 * sessions. The SessionMonitor core, bound to the log, runs refresh, tick and cancelChosen through
 * BackgroundJob. refresh and tick return an optional list, which showSessions draws and keeps in
 * sessions_; cancelSelected indexes that copy by grid row. The guard's load step, activate,
 * refreshes once and unlocks cancelling when the session allows it. The timer starts on showing
 * and stops on hiding, and user actions are reported to the core through userActed.
 */
#include "academic/ui/TFScannerSessionRORUD.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "config/core/AppContext.h"
#include "widgets/BackgroundJob.h"
#include "widgets/GridColumns.h"
#include "widgets/LogPane.h"
#include "widgets/RowGrid.h"
#include "widgets/WindowWorkGuard.h"

namespace zt {
namespace {

const QStringList Captions = {"Фамилия Имя Отчество", "Контракт студента", "Дата и время запуска", "Название продукта",
                              "Код продукта"};
constexpr std::array<int, 5> Widths{200, 100, 125, 250, 100};
const QStringList HelpLines = {
    "Данный модуль позволяет просматривать запущенные сессии студентов, а так же закрывать сессии студентов, которые "
    "одновременно открыли сразу ",
    "несколько занятий.",
};

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

int TFScannerSessionRORUD::intervalMs(int item)
{
    // Item 0 is manual and gives 0, meaning no timer; item k gives (5k + 5) seconds, so item 1 is
    // 10000 ms and item 11 is 60000 ms.
    return item <= 0 ? 0 : (5 * item + 5) * 1000;
}

TFScannerSessionRORUD::TFScannerSessionRORUD(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Мониторинг запущенных занятий в ZADUZU"), parent), context_(context)
{
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    log_->setPlainText(QStringLiteral("Log"));
    core_ = std::make_unique<SessionMonitor>(context_, *log_);
    buildGrid();

    interval_ = new QComboBox(this);
    interval_->setObjectName(QStringLiteral("Interval"));
    interval_->addItem(QStringLiteral("Вручную"));
    // Labels for items 1 to 11 use the same 5k + 5 formula as intervalMs, so the two must change
    // together.
    for (int k = 1; k <= 11; ++k)
        interval_->addItem(QString::number(5 * k + 5) + QStringLiteral(" сек."));
    interval_->setCurrentIndex(0);
    autoCancel_ = new QCheckBox(
        QStringLiteral("Автоматически удалять новые сессии студента, который не завершил предыдущее занятие"), this);
    autoCancel_->setObjectName(QStringLiteral("AutoCancel"));
    // Stays disabled until activate finds that cancelling is allowed; tick also ignores the box
    // while it is disabled.
    autoCancel_->setEnabled(false);
    auto* help = new QPlainTextEdit(HelpLines.join(QLatin1Char('\n')), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setReadOnly(true);
    help->setMaximumHeight(70);
    timer_ = new QTimer(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Интервал обновления таблицы:"), interval_);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(help, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(autoCancel_);
    layout->addWidget(grid_, 3);
    layout->addWidget(log_, 1);

    connect(interval_, &QComboBox::activated, this, [this](int item) { chooseInterval(item); });
    connect(autoCancel_, &QCheckBox::toggled, this, [this] { core_->userActed(); });
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    guard_ = new WindowWorkGuard(*this, [this] { activate(); });
    resize(820, 560);
}

TFScannerSessionRORUD::~TFScannerSessionRORUD() = default;

void TFScannerSessionRORUD::buildGrid()
{
    grid_ = newRowGrid(this, "Sessions");
    grid_->setColumnCount(5);
    grid_->setHorizontalHeaderLabels(Captions);
    // ActionsContextMenu shows the grid's own actions on right click, so the refresh and cancel
    // actions need no menu code.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    refreshAction_ = new QAction(QStringLiteral("Обновить таблицу"), grid_);
    cancelAction_ = new QAction(QStringLiteral("Отменить выбранное занятие"), grid_);
    cancelAction_->setEnabled(false);
    grid_->addAction(refreshAction_);
    grid_->addAction(cancelAction_);
    connect(refreshAction_, &QAction::triggered, this, [this] { refreshByHand(); });
    connect(cancelAction_, &QAction::triggered, this, [this] { cancelSelected(); });
    showSessions({});
}

void TFScannerSessionRORUD::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // Uses the interval chosen now, which may have changed while the window was hidden.
    startTimer();
}

// The timer runs only while the window is shown: a hidden monitor neither refreshes nor
// cancels, and its failures cannot raise dialogs over other windows.
void TFScannerSessionRORUD::hideEvent(QHideEvent* event)
{
    timer_->stop();
    ModuleWindow::hideEvent(event);
}

void TFScannerSessionRORUD::startTimer()
{
    const int period = intervalMs(interval_->currentIndex());
    if (period > 0)
        timer_->start(period);
    else
        timer_->stop();
}

void TFScannerSessionRORUD::activate()
{
    // Cancel controls are enabled only here and are not disabled again anywhere in this window.
    refresh();
    if (SessionMonitor::mayCancel(context_.session)) {
        autoCancel_->setEnabled(true);
        cancelAction_->setEnabled(true);
    }
}

void TFScannerSessionRORUD::refresh()
{
    // Interval item 0 marks the refresh as manual, whoever called it.
    const bool manual = interval_->currentIndex() == 0;
    const auto sessions = BackgroundJob::run([this, manual] { return core_->refresh(manual); });
    // An empty result leaves the grid and sessions_ as they were.
    if (sessions)
        showSessions(*sessions);
}

void TFScannerSessionRORUD::refreshByHand()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    core_->userActed();
    refresh();
}

void TFScannerSessionRORUD::chooseInterval(int item)
{
    core_->userActed();
    interval_->setCurrentIndex(item);
    // While hidden, the timer is not started; showEvent starts it on the next showing.
    if (isVisible())
        startTimer();
}

void TFScannerSessionRORUD::tick()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    const bool autoCancel = autoCancel_->isChecked() && autoCancel_->isEnabled();
    const auto sessions = BackgroundJob::run([this, autoCancel] { return core_->tick(autoCancel); });
    if (sessions)
        showSessions(*sessions);
}

// The top row of the selection, or the current row without one.
void TFScannerSessionRORUD::cancelSelected()
{
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    // -1 with no current row; that, or the blank row shown for an empty list, maps to a default
    // RunningSession.
    int row = grid_->currentRow();
    const auto selected = grid_->selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        row = selected.front().row();
        for (const QModelIndex& index : selected)
            row = std::min(row, index.row());
    }
    const RunningSession session =
        row >= 0 && row < static_cast<int>(sessions_.size()) ? sessions_[static_cast<std::size_t>(row)] : RunningSession{};
    // The result is dropped and the grid is not redrawn here; the next refresh or tick shows the
    // change.
    BackgroundJob::run([this, session] { return core_->cancelChosen(session); });
}

void TFScannerSessionRORUD::showSessions(const std::vector<RunningSession>& sessions)
{
    // Kept so grid row r maps to sessions_[r] in cancelSelected.
    sessions_ = sessions;
    grid_->clearContents();
    // At least one row, so an empty list shows one blank row.
    grid_->setRowCount(std::max<int>(1, static_cast<int>(sessions.size())));
    for (int r = 0; r < static_cast<int>(sessions.size()); ++r) {
        const RunningSession& s = sessions[static_cast<std::size_t>(r)];
        const std::array<std::string, 5> cells{s.student, s.contractNumber, s.startTime, s.productName, s.productCode};
        for (int c = 0; c < 5; ++c)
            grid_->setItem(r, c, new QTableWidgetItem(qt(cells[static_cast<std::size_t>(c)])));
    }
    GridColumns::fit(*grid_, Widths);
}

}  // namespace zt
