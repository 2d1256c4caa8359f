/*
 * Shows the central event log entries of the session's branch for a range of days. Both day
 * pickers are set to today at creation and on every showing. "Вывести" reads the entries through
 * EventLogViewer::load in a background job, using the session's central connection and branch id.
 * fillGrid keeps the entries in entries_ in grid row order, and the copy menu maps selected rows
 * back to entries_ or takes all of them, passing them to EventLogViewer::copyText for the
 * clipboard.
 */
#include "config/ui/TFLog.h"
#include "widgets/DayPicker.h"

#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>
#include <vector>

#include "config/core/AppContext.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "widgets/BackgroundJob.h"
#include "widgets/GridColumns.h"
#include "widgets/PictureButton.h"
#include "widgets/RowGrid.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TFLog::TFLog(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр событий"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    auto* range = new QHBoxLayout;
    from_ = newDayPicker(this, "FromDate");
    to_ = newDayPicker(this, "ToDate");
    today_ = new PictureButton(PictureButton::Kind::Other, QStringLiteral("За сегодня"), this);
    today_->setObjectName(QStringLiteral("TodayButton"));
    show_ = new PictureButton(PictureButton::Kind::Ok, QStringLiteral("Вывести"), this);
    show_->setObjectName(QStringLiteral("ShowButton"));
    range->addWidget(new QLabel(QStringLiteral("Вывести лог с:"), this));
    range->addWidget(from_);
    range->addWidget(new QLabel(QStringLiteral("по:"), this));
    range->addWidget(to_);
    range->addStretch(1);
    range->addWidget(today_);
    range->addWidget(show_);
    layout->addLayout(range);

    // Extended selection lets several rows be selected for copySelected.
    grid_ = newRowGrid(this, "Grid", QAbstractItemView::ExtendedSelection);
    grid_->setColumnCount(3);
    // One line per entry; a long entry widens its column and the grid scrolls sideways.
    grid_->setWordWrap(false);
    QStringList headers;
    // Captions and starting widths come from the first three entries of EventLogViewer::Columns,
    // one for each grid column.
    for (int column = 0; column < 3; ++column) {
        headers << QString::fromUtf8(EventLogViewer::Columns[column].caption);
        grid_->setColumnWidth(column, EventLogViewer::Columns[column].width);
    }
    grid_->setHorizontalHeaderLabels(headers);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grid_, 1);
    buildMenu();

    connect(today_, &QAbstractButton::clicked, this, [this] { setToday(); });
    connect(show_, &QAbstractButton::clicked, this, [this] { showEntries(); });
    // The dates are set before the first showing; nothing is read until "Вывести".
    setToday();
    resize(860, 520);
}

void TFLog::buildMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("CopyMenu"));
    connect(menu_->addAction(QStringLiteral("Скопировать выделенное в буфер обмена")), &QAction::triggered, this,
            [this] { copySelected(); });
    connect(menu_->addAction(QStringLiteral("Скопировать весь лог в буфер обмена")), &QAction::triggered, this,
            [this] { copyAll(); });
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

void TFLog::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // Every showing resets the range to today, while the grid keeps the entries of the last read.
    setToday();
}

void TFLog::setToday()
{
    const LocalDateTime now = context_.clock.now();
    // The clock's local year, month and day make one date that both pickers get.
    const QDate today(now.year, now.month, now.day);
    from_->setDate(today);
    to_->setDate(today);
}

void TFLog::showEntries()
{
    const auto from = dayOf(from_->date());
    // A from-date later than the to-date is passed to load as it is.
    const auto to = dayOf(to_->date());
    // Copies are taken before the job starts, so the job reads these values rather than the
    // session's fields.
    const std::string central = context_.session.centralConnectionString;
    const std::string filialId = context_.session.filialId;
    SqlClient& sql = context_.sql;
    try {
        fillGrid(BackgroundJob::run([&] { return EventLogViewer::load(sql, central, from, to, filialId); }));
    } catch (const std::exception& error) {
        // On an exception fillGrid is not called, so both the grid and entries_ keep the earlier
        // read.
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
    }
}

void TFLog::fillGrid(std::vector<EventLogEntry> entries)
{
    entries_ = std::move(entries);
    // clearContents keeps the headers; a read with no entries leaves zero rows.
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(entries_.size()));
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        const EventLogEntry& entry = entries_[row];
        const int r = static_cast<int>(row);
        grid_->setItem(r, 0, new QTableWidgetItem(qt(entry.program)));
        grid_->setItem(r, 1, new QTableWidgetItem(qt(entry.date)));
        grid_->setItem(r, 2, new QTableWidgetItem(qt(entry.text)));
    }
    std::vector<int> widths;
    for (const auto& column : EventLogViewer::Columns)
        widths.push_back(column.width);
    // The widths are refitted after the rows are in, starting from the same widths as the
    // constructor.
    GridColumns::fit(*grid_, widths);
}

void TFLog::copySelected()
{
    std::set<int> rows;
    // selectedIndexes gives one index per selected cell, so the set holds each row once, in
    // ascending order. For example, rows 4 and 1 selected with three cells each give {1, 4},
    // copied in grid order.
    for (const QModelIndex& index : grid_->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    std::vector<EventLogEntry> selected;
    for (int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < entries_.size())
            selected.push_back(entries_[static_cast<std::size_t>(row)]);
    copy(selected);
}

// Copies the entries of the last successful read; before any read the list is empty.
void TFLog::copyAll() { copy(entries_); }

void TFLog::copy(const std::vector<EventLogEntry>& entries)
{
    QGuiApplication::clipboard()->setText(qt(EventLogViewer::copyText(entries)));
}

}  // namespace zt
