/*
 * Shows one grid row per program, with rows_ as the data the grid mirrors. present replaces rows_
 * and redraws every row, and showRow redraws one row from rows_. Reading and reporting go through
 * module_: from the UI thread inside BackgroundJob, or on the chain's worker thread, where widget
 * changes are sent to the window's thread with runOnThreadOf. guard_ starts checkAppVersion. The
 * path and publish menu actions first take a WindowWorkGuard::Run and do nothing when it does not
 * start or no valid row is selected.
 */
#include "dbservice/ui/TFAppVersion.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "dbservice/core/VersionCheckTexts.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/GridColumns.h"
#include "widgets/LogPane.h"
#include "widgets/WindowWorkGuard.h"
#include "widgets/UiThread.h"
#include "widgets/RowGrid.h"
#include "widgets/WarningRows.h"

namespace zt {
namespace {

// Converts a std::string taken as UTF-8 into a QString.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// The default chooser. The filter offers only .exe files, and a cancelled dialog returns an empty
// string.
QString openExecutable(QWidget* parent, const QString& title)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), QStringLiteral("Приложение (*.exe)"));
}

}  // namespace

// chooser_ starts as openExecutable; setFileChooser can replace it with any function of the same
// signature.
TFAppVersion::TFAppVersion(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Проверка версии программного обеспечения"), parent), context_(context),
      localBaseLog_(std::make_unique<ForwardingLogSink>()), chooser_(openExecutable)
{
    grid_ = newRowGrid(this, "StringGrid1");
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The column is ignored; a click anywhere in a row selects that row.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { selectRow(row); });
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));
    help_ = new QLabel(qt(HelpText), this);
    help_->setObjectName(QStringLiteral("Help"));
    help_->setWordWrap(true);
    // Built in the body rather than the initialiser list because it takes *log_, which only exists
    // once created above.
    module_ = std::make_unique<AppVersionCheck>(context_, *log_, *localBaseLog_);
    // grid_ must exist first, because buildMenu connects the grid's context-menu signal.
    buildMenu();
    resetGrid();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 3);
    layout->addWidget(log_, 1);
    layout->addWidget(help_);
    resize(1100, 560);

    // Created last, so the check it triggers runs on a fully built window.
    guard_ = new WindowWorkGuard(*this, [this] { checkAppVersion(); });
}

TFAppVersion::~TFAppVersion() = default;

// module_ was given the forwarding sink at construction, so the real target can be attached at any
// time afterwards.
void TFAppVersion::setLocalBaseLog(LogSink& log) { localBaseLog_->attach(&log); }

void TFAppVersion::buildMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    refresh_ = menu_->addAction(QString::fromUtf8(RefreshItem));
    choose_ = menu_->addAction(QString::fromUtf8(ChooseItem));
    clear_ = menu_->addAction(QString::fromUtf8(ClearItem));  // a menu item without an action
    publish_ = menu_->addAction(qt(AppVersionCheck::PublishItem));
    // Set from the session's rights; checkAppVersion and checkFromChain set it again, because the
    // session can change between checks.
    publish_->setEnabled(AppVersionCheck::canPublish(context_.session));
    connect(refresh_, &QAction::triggered, this, [this] { refresh(); });
    connect(choose_, &QAction::triggered, this, [this] { choosePath(); });
    connect(publish_, &QAction::triggered, this, [this] { publishSelected(); });
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the grid itself.
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

// clearContents drops the cell items but keeps the row count. The width loop indexes ColumnWidths
// by column, so it needs at least Columns entries.
void TFAppVersion::resetGrid()
{
    grid_->clearContents();
    grid_->setColumnCount(AppVersionRow::Columns);
    QStringList headers;
    for (const auto& header : AppVersionCheck::headers())
        headers << qt(header);
    grid_->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < AppVersionRow::Columns; ++column)
        grid_->setColumnWidth(column, AppVersionCheck::ColumnWidths[static_cast<std::size_t>(column)]);
}

// rows_.at throws when row is not below rows_.size(). setItem replaces the old cell items, and
// WarningRows marks the row when the branch version differs from the reference.
void TFAppVersion::showRow(int row)
{
    const AppVersionRow& values = rows_.at(static_cast<std::size_t>(row));
    for (int column = 0; column < AppVersionRow::Columns; ++column)
        grid_->setItem(row, column, new QTableWidgetItem(qt(values.cell(column))));
    WarningRows::mark(*grid_, row, AppVersionCheck::differs(values),
                      QStringLiteral("Версия в филиале отличается от версии в Зарвел-ИК"));
}

// The row count is set before showRow, so every setItem lands on an existing row. The columns are
// fitted once, after all rows are drawn.
void TFAppVersion::present(const AppVersionReadout& readout)
{
    rows_ = readout.rows;
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row)
        showRow(row);
    GridColumns::fit(*grid_, AppVersionCheck::ColumnWidths);
}

// The old rows are dropped before reading, so stale values are not shown while module_->read runs.
// run returns the job's value, so the readout is complete before present uses it.
void TFAppVersion::checkAppVersion()
{
    publish_->setEnabled(AppVersionCheck::canPublish(context_.session));
    resetGrid();
    rows_.clear();
    grid_->setRowCount(0);
    const AppVersionReadout readout = BackgroundJob::run([this] { return module_->read(); });
    present(readout);
    // Reporting is a second background job that starts only after the grid is filled.
    BackgroundJob::run([this, &readout] { module_->report(readout); });
}

// Goes through guard_ instead of calling checkAppVersion directly, so refreshes take the same path
// as activation.
void TFAppVersion::refresh() { guard_->loadNow(); }

// Runs on the chain's worker thread. Only the widget steps are sent to the window's thread; read
// and report run on the calling thread.
void TFAppVersion::checkFromChain()
{
    runOnThreadOf(*this, [this] {
        publish_->setEnabled(AppVersionCheck::canPublish(context_.session));
        resetGrid();
        rows_.clear();
        grid_->setRowCount(0);
    });
    const AppVersionReadout readout = module_->read();
    runOnThreadOf(*this, [this, &readout] { present(readout); });
    module_->report(readout);
}

// Ignores rows outside rows_, for example -1 or row 5 when rows_ holds three entries. For app "X"
// the items read "Выбрать путь для ПО X..." and "Очистить путь для ПО X...".
void TFAppVersion::selectRow(int row)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    grid_->selectRow(row);
    const QString program = qt(rows_[static_cast<std::size_t>(row)].app);
    choose_->setText(QStringLiteral("Выбрать путь для ПО ") + program + QStringLiteral("..."));
    clear_->setText(QStringLiteral("Очистить путь для ПО ") + program + QStringLiteral("..."));
}

// Prefers the top row of the first selected range and falls back to the current row. The result is
// -1 when the row is outside rows_, as on an empty grid where currentRow is -1.
int TFAppVersion::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    const int row = ranges.isEmpty() ? grid_->currentRow() : ranges.first().topRow();
    return row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

// The Run is taken before anything else, and the method returns when the guard refuses or no valid
// row is selected.
void TFAppVersion::choosePath()
{
    WindowWorkGuard::Run run(*guard_);
    const int row = selectedRow();
    if (!run.started() || row < 0)
        return;
    // A copy, so the job works on the row as it was when the action began.
    const AppVersionRow current = rows_[static_cast<std::size_t>(row)];
    const QString file = chooser_(this, QStringLiteral("Укажите запускной файл ПО ") + qt(current.app));
    // An empty name means the dialog was cancelled; the row stays as it was.
    if (file.isEmpty())
        return;
    // The module returns the whole updated row, which replaces the old one and is then redrawn.
    rows_[static_cast<std::size_t>(row)] =
        BackgroundJob::run([&] { return module_->choosePath(current, file.toStdString()); });
    showRow(row);
    GridColumns::fit(*grid_, AppVersionCheck::ColumnWidths);
}

void TFAppVersion::publishSelected()
{
    WindowWorkGuard::Run run(*guard_);
    const int row = selectedRow();
    if (!run.started() || row < 0)
        return;
    // A copy of the selected row, passed to the question and to publish.
    const AppVersionRow current = rows_[static_cast<std::size_t>(row)];
    // Every branch is compared against the reference: it changes only when confirmed.
    if (VersionTexts::isVersion(current.branch) && AppVersionCheck::canPublish(context_.session) &&
        !context_.dialogs.askYesNo("Подтверждение", DialogIcon::Question,
                                   VersionTexts::publishQuestion("программы " + current.app, current.central,
                                                                 current.branch)))
        return;
    // Reached without any question when the branch value is not a version or the session cannot
    // publish; a "No" answer to the question returns before this line.
    const VersionPublication result = BackgroundJob::run([&] { return module_->publish(current.app, current.branch); });
    // An empty column2 leaves the reference cell unchanged; otherwise it becomes the new central
    // version and the row is redrawn.
    if (!result.column2.empty()) {
        rows_[static_cast<std::size_t>(row)].central = result.column2;
        showRow(row);
        GridColumns::fit(*grid_, AppVersionCheck::ColumnWidths);
    }
}

}  // namespace zt
