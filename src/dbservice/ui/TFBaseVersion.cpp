/*
 * Shows the database version check in a grid and publishes one row's branch version. The
 * constructor builds the grid, the publish button and the help text, and hands checkBaseVersion to
 * a WindowWorkGuard, which decides when it runs. A check always calls resetGrid, then
 * BaseVersionCheck::read, then present, then report, so present always finds a fresh item in every
 * cell. checkFromChain does the same work from a worker thread and sends only the widget steps to
 * the window's thread. publishSelected runs under the same guard, so it cannot overlap a check.
 */
#include "dbservice/ui/TFBaseVersion.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

#include "config/core/AppContext.h"
#include "dbservice/core/VersionCheckTexts.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/GridColumns.h"
#include "widgets/PictureButton.h"
#include "widgets/WindowWorkGuard.h"
#include "widgets/UiThread.h"
#include "widgets/RowGrid.h"
#include "widgets/WarningRows.h"

namespace zt {
namespace {

// Converts the core's std::string texts, treated as UTF-8, into Qt strings.
QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TFBaseVersion::TFBaseVersion(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Сверка версии баз."), parent), context_(context),
      module_(std::make_unique<BaseVersionCheck>(context))
{
    grid_ = newRowGrid(this, "StringGrid1");
    resetGrid();
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { selectRow(row); });

    publish_ = new PictureButton(PictureButton::Kind::Ok, qt(BaseVersionCheck::ButtonCaption), this);
    publish_->setObjectName(QStringLiteral("Button1"));
    publish_->setMinimumHeight(25);
    // The width measures the caption followed by a sample suffix, plus 40 pixels, which leaves
    // room for the base name that selectRow appends to the caption.
    publish_->setMinimumWidth(
        publish_->fontMetrics().horizontalAdvance(qt(BaseVersionCheck::ButtonCaption) + "dbProgressRegister") + 40);
    // The same test is made again at each check, so a change of session access shows up on the
    // next run.
    publish_->setEnabled(BaseVersionCheck::canPublish(context_.session));
    connect(publish_, &QAbstractButton::clicked, this, [this] { publishSelected(); });

    help_ = new QLabel(qt(HelpText), this);
    help_->setObjectName(QStringLiteral("Help"));
    help_->setWordWrap(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help_, 1);
    bottom->addWidget(publish_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
    resize(900, 630);  // all seventeen rows and the FTP links in view

    // The guard, not the constructor, starts the first check.
    guard_ = new WindowWorkGuard(*this, [this] { checkBaseVersion(); });
}

TFBaseVersion::~TFBaseVersion() = default;

// Steps 1 and 2, and (mended) the version cells of an earlier check cleared.
void TFBaseVersion::resetGrid()
{
    // Grid row r - 1 shows model row r, because model row 0 has no grid row. For that reason the
    // grid has one row fewer than BaseVersionGrid::Rows.
    grid_->setColumnCount(BaseVersionGrid::Columns);
    grid_->setRowCount(BaseVersionGrid::Rows - 1);
    QStringList headers;
    for (const char* header : BaseVersionCheck::headers())
        headers << qt(header);
    grid_->setHorizontalHeaderLabels(headers);
    for (int row = 1; row < BaseVersionGrid::Rows; ++row) {
        // Column 0 gets the fixed base name from the check's row list. Each other column gets a
        // new empty item, which drops the versions of the last check and gives present and
        // selectRow an item to write to.
        grid_->setItem(row - 1, 0, new QTableWidgetItem(qt(BaseVersionCheck::rows()[static_cast<std::size_t>(row - 1)].name)));
        for (int column = 1; column < BaseVersionGrid::Columns; ++column)
            grid_->setItem(row - 1, column, new QTableWidgetItem());
    }
    GridColumns::fit(*grid_, BaseVersionCheck::ColumnWidths);
}

// Needs resetGrid to have run first, because it calls setText on the existing items without
// creating any.
void TFBaseVersion::present(const BaseVersionReadout& readout)
{
    for (int row = 1; row < BaseVersionGrid::Rows; ++row) {
        const auto& cells = readout.grid.cells[static_cast<std::size_t>(row)];
        for (int column = 0; column < BaseVersionGrid::Columns; ++column)
            grid_->item(row - 1, column)->setText(qt(cells[static_cast<std::size_t>(column)]));
        // A row with an empty Base cell is never marked. Any other row is marked when its base
        // name is in readout.differing.
        const bool differs = !cells[BaseVersionGrid::Base].empty() &&
                             std::find(readout.differing.begin(), readout.differing.end(),
                                       cells[BaseVersionGrid::Base]) != readout.differing.end();
        WarningRows::mark(*grid_, row - 1, differs, QStringLiteral("Версия в филиале отличается от версии в Зарвел-ИК"));
    }
    GridColumns::fit(*grid_, BaseVersionCheck::ColumnWidths);
}

void TFBaseVersion::checkBaseVersion()
{
    publish_->setEnabled(BaseVersionCheck::canPublish(context_.session));
    resetGrid();
    // BackgroundJob::run hands back the job's result, so the readout is complete before present
    // touches the grid on this thread.
    const BaseVersionReadout readout = BackgroundJob::run([this] { return module_->read(); });
    present(readout);
    // The readout is captured by reference. This is sound only because run returns after the job
    // has ended, while the local is still alive.
    BackgroundJob::run([this, &readout] { module_->report(readout); });
}

void TFBaseVersion::checkFromChain()
{
    // Widget calls must stay on the window's thread, so the reset is sent there before the read
    // and the grid has fresh items by the time present needs them.
    runOnThreadOf(*this, [this] {
        publish_->setEnabled(BaseVersionCheck::canPublish(context_.session));
        resetGrid();
    });
    // The read runs directly on the chain's worker thread, with no BackgroundJob.
    const BaseVersionReadout readout = module_->read();
    runOnThreadOf(*this, [this, &readout] { present(readout); });
    module_->report(readout);
}

void TFBaseVersion::selectRow(int row)
{
    // Clicks outside the grid's rows, such as a header cell reported as -1, are ignored.
    if (row < 0 || row >= grid_->rowCount())
        return;
    grid_->selectRow(row);
    // The caption is always rebuilt from ButtonCaption, so selecting row after row never chains
    // base names onto it.
    publish_->setText(qt(BaseVersionCheck::ButtonCaption) + grid_->item(row, BaseVersionGrid::Base)->text());
}

void TFBaseVersion::publishSelected()
{
    // If a check or another publish holds the guard, the click does nothing.
    WindowWorkGuard::Run run(*guard_);
    if (!run.started())
        return;
    const QList<QTableWidgetSelectionRange> ranges = grid_->selectedRanges();
    // The first selected range wins. If nothing is selected, the row comes from the current cell.
    // With neither, row is -1 and nothing happens.
    const int row = ranges.isEmpty() ? grid_->currentRow() : ranges.first().topRow();
    if (row < 0)
        return;
    const std::string base = grid_->item(row, BaseVersionGrid::Base)->text().toStdString();
    const std::string version = grid_->item(row, BaseVersionGrid::Branch)->text().toStdString();
    const std::string reference = grid_->item(row, BaseVersionGrid::Central)->text().toStdString();
    // Every branch is compared against the reference: it changes only when confirmed.
    // A cell that holds no version is refused by the check itself, without a question.
    if (VersionTexts::isVersion(version) && BaseVersionCheck::canPublish(context_.session) &&
        !context_.dialogs.askYesNo("Подтверждение", DialogIcon::Question,
                                   VersionTexts::publishQuestion("базы " + base, reference, version)))
        return;
    // When the branch cell holds no version, or the session may not publish, no question is asked
    // and the module alone decides the outcome.
    const VersionPublication result = BackgroundJob::run([&] { return module_->publish(base, version); });
    // The reference cell is overwritten only when the module returns a non-empty column2 text, so
    // an empty answer leaves the old reference showing.
    if (!result.column2.empty())
        grid_->item(row, BaseVersionGrid::Central)->setText(qt(result.column2));
    // Only a successful update clears the row's warning mark. A refusal leaves the mark as it was.
    if (result.updated())
        WarningRows::mark(*grid_, row, false);
    GridColumns::fit(*grid_, BaseVersionCheck::ColumnWidths);
}

}  // namespace zt
