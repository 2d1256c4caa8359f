/*
 * Builds the transport log window: two day pickers, an errors-only box and three buttons above a
 * text grid and a log pane, with a copy menu on the grid. "Вывести" reads rows through the
 * TransportLog module on a BackgroundJob and moves them into the grid's table. The copy items read
 * cells back from that table, format them with TransportLog::copyLines, write them into the log
 * pane and put the pane's text on the clipboard. Both dates are set to today when the window is
 * built and again each time it is shown.
 */
#include "dbservice/ui/TFTransportLog.h"
#include "widgets/DayPicker.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "dbservice/core/TransportLog.h"
#include "platform/Clock.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"
#include "widgets/TextGrid.h"

namespace zt {
namespace {

// Makes a captioned picture button with the given width and a fixed height of 25.
PictureButton* button(PictureButton::Kind kind, const char* caption, const char* name, int width, QWidget* parent)
{
    auto* made = new PictureButton(kind, QString::fromUtf8(caption), parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setFixedSize(width, 25);
    return made;
}

}  // namespace

TFTransportLog::TFTransportLog(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Просмотр лога транспорта"), parent), context_(context)
{
    buildControls();
    buildMenu();
    // The module is given the log pane, so it is made after buildControls has created the pane;
    // buildMenu also needs grid_, which buildControls makes.
    module_ = std::make_unique<TransportLog>(context_, *log_);
    connect(today_, &QAbstractButton::clicked, this, [this] { setToday(); });
    connect(show_, &QAbstractButton::clicked, this, [this] { showEvents(); });
    connect(clear_, &QAbstractButton::clicked, this, [this] { clearLog(); });
    setToday();
    resize(800, 580);
}

TFTransportLog::~TFTransportLog() = default;

void TFTransportLog::buildControls()
{
    from_ = newDayPicker(this, "FromDate");
    to_ = newDayPicker(this, "ToDate");
    errorsOnly_ = new QCheckBox(QStringLiteral("Только ошибки"), this);
    errorsOnly_->setObjectName(QStringLiteral("ErrorsOnly"));
    today_ = button(PictureButton::Kind::Other, "За сегодня", "TodayButton", 100, this);
    show_ = button(PictureButton::Kind::Ok, "Вывести", "ShowButton", 100, this);
    clear_ = button(PictureButton::Kind::Cancel, "Очистить лог транспорта", "ClearButton", 190, this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Вывести лог с:"), this));
    top->addWidget(from_);
    top->addWidget(new QLabel(QStringLiteral("по:"), this));
    top->addWidget(to_);
    top->addWidget(errorsOnly_);
    top->addWidget(today_);
    top->addWidget(show_);
    top->addStretch(1);

    grid_ = new TextGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    std::vector<TextGrid::Column> columns;
    // Captions and widths come from TransportLog::Columns, so the grid has one column per entry of
    // that table; copyRows reads back as many columns as a TransportLogRow holds.
    for (const auto& column : TransportLog::Columns)
        columns.push_back({QString::fromUtf8(column.caption), column.width});
    grid_->setColumns(columns);
    log_ = new LogPane(this);
    log_->setObjectName(QStringLiteral("Log"));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(clear_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The grid takes three parts of the spare height and the log pane one.
    layout->addWidget(grid_, 3);
    layout->addWidget(log_, 1);
    layout->addLayout(bottom);
}

void TFTransportLog::buildMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("CopyMenu"));
    connect(menu_->addAction(QStringLiteral("Скопировать выделенное")), &QAction::triggered, this,
            [this] { copySelected(); });
    connect(menu_->addAction(QStringLiteral("Скопировать всё")), &QAction::triggered, this, [this] { copyAll(); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

void TFTransportLog::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // Each show resets both dates, so a range picked earlier does not survive hiding and showing
    // the window again.
    setToday();
}

void TFTransportLog::setToday()
{
    const LocalDateTime now = context_.clock.now();
    // The day comes from the application clock in context_, not from QDate::currentDate.
    const QDate today(now.year, now.month, now.day);
    from_->setDate(today);
    to_->setDate(today);
}

void TFTransportLog::showEvents()
{
    const auto from = dayOf(from_->date());
    const auto to = dayOf(to_->date());
    const bool errorsOnly = errorsOnly_->isChecked();
    // The locals are captured by reference; this holds because run hands back the result here
    // before they go out of scope. An empty result returns at once and the grid keeps its rows.
    auto events = BackgroundJob::run([&] { return module_->load(from, to, errorsOnly); });
    if (!events)
        return;
    std::vector<TextTableModel::Row> rows;
    rows.reserve(events->size());
    for (TransportLogRow& event : *events)
        rows.emplace_back(std::make_move_iterator(event.begin()), std::make_move_iterator(event.end()));
    grid_->table().setRows(std::move(rows));
}

void TFTransportLog::clearLog()
{
    // The result is not used, and the grid keeps the rows it showed.
    BackgroundJob::run([this] { return module_->clear(); });
}

void TFTransportLog::copySelected() { copyRows(grid_->selectedRows()); }

void TFTransportLog::copyAll()
{
    // Holds every row index, for example {0, 1, 2} for three rows; an empty table gives an empty
    // vector.
    std::vector<int> rows(static_cast<std::size_t>(grid_->table().rowCount()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    copyRows(rows);
}

// The entries are written into the log pane, whose whole text then goes to the clipboard.
void TFTransportLog::copyRows(const std::vector<int>& rows)
{
    std::vector<TransportLogRow> entries;
    entries.reserve(rows.size());
    for (int row : rows) {
        TransportLogRow entry;
        // The size of TransportLogRow fixes how many grid columns are read per row.
        for (std::size_t column = 0; column < entry.size(); ++column)
            entry[column] = grid_->table().cell(row, static_cast<int>(column));
        entries.push_back(std::move(entry));
    }
    log_->replaceContent(TransportLog::copyLines(entries));
    // The selection marks the copied text in the pane; the clipboard below takes toPlainText,
    // which does not depend on it.
    log_->selectAll();
    QGuiApplication::clipboard()->setText(log_->toPlainText());
}

}  // namespace zt
