/*
 * Shows the transport keys ContingentF holds per branch in a grid, under a fixed note. Each
 * showing queues reload, which loads through KeyFilial in a background job and passes the table
 * and the loaded flag to showTable and showNote. showTable keeps a copy in table_, and the copy
 * menu reads that copy with the grid's current row through KeyFilial::copyText. A failed load adds
 * KeyFilial's failure lines to the note.
 */
#include "config/ui/TFKeyFilial.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/core/AppContext.h"
#include "config/core/ConnectionStrings.h"
#include "widgets/BackgroundJob.h"
#include "widgets/GridColumns.h"
#include "widgets/RowGrid.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TFKeyFilial::TFKeyFilial(AppContext& context, QWidget* parent)
    : ModuleWindow(QStringLiteral("Ключи филиала"), parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    note_ = new QPlainTextEdit(this);
    note_->setObjectName(QStringLiteral("Note"));
    note_->setReadOnly(true);
    note_->setMaximumHeight(110);
    grid_ = newRowGrid(this, "Grid");
    // A custom policy makes a right click emit customContextMenuRequested, which buildMenu
    // connects to the copy menu.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(note_);
    layout->addWidget(grid_, 1);
    buildMenu();
    // Before anything is read, the note shows without failure lines.
    showNote(false);
    resize(620, 420);
}

void TFKeyFilial::buildMenu()
{
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("CopyMenu"));
    const std::pair<const char*, KeyFilial::CopyItem> items[] = {
        {"Скопировать название филиала", KeyFilial::CopyItem::BranchName},
        {"Скопировать 1-ый ключ", KeyFilial::CopyItem::FirstKey},
        {"Скопировать 2-ой ключ", KeyFilial::CopyItem::SecondKey},
    };
    // Each action captures its own CopyItem by value. The init-capture copies the structured
    // binding, which a C++17 lambda cannot capture directly.
    for (const auto& [caption, item] : items)
        connect(menu_->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
                [this, copied = item] { copyItem(copied); });
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

void TFKeyFilial::showEvent(QShowEvent* event)
{
    ModuleWindow::showEvent(event);
    // Read once per showing, after the window has appeared.
    QMetaObject::invokeMethod(this, &TFKeyFilial::reload, Qt::QueuedConnection);
}

void TFKeyFilial::reload()
{
    const std::string connection = ConnectionStrings::branch(context_.profile, "ContingentF");
    KeyFilial keys(context_.sql, context_.events);
    // run returns the job's outcome, so the job has finished before keys and connection, captured
    // by reference, go out of scope.
    const KeyFilial::Outcome outcome = BackgroundJob::run([&] { return keys.load(connection); });
    // The table is shown whatever the outcome; only the note tells of a failure.
    showTable(outcome.table);
    showNote(!outcome.loaded);
}

void TFKeyFilial::showTable(const SqlResult& table)
{
    // The copy is what copyItem reads, so copying takes the loaded text rather than the grid
    // cells.
    table_ = table;
    // clear drops items and headers; the counts are then set from the new table.
    grid_->clear();
    grid_->setColumnCount(static_cast<int>(table.columns.size()));
    grid_->setRowCount(static_cast<int>(table.rows.size()));
    QStringList headers;
    for (const auto& column : table.columns)
        headers << qt(column);
    grid_->setHorizontalHeaderLabels(headers);
    // A row shorter than the column count leaves its last cells empty.
    for (std::size_t row = 0; row < table.rows.size(); ++row)
        for (std::size_t column = 0; column < table.rows[row].size(); ++column)
            grid_->setItem(static_cast<int>(row), static_cast<int>(column),
                           new QTableWidgetItem(qt(table.rows[row][column].text())));
    GridColumns::fit(*grid_, KeyFilial::ColumnWidths);
    // The first row becomes current so the copy menu has a row right after loading.
    if (!table.rows.empty())
        grid_->selectRow(0);
}

void TFKeyFilial::showNote(bool failed)
{
    QStringList lines;
    for (const auto& line : KeyFilial::note())
        lines << qt(line);
    if (failed)
        for (const auto& line : KeyFilial::failureLines())
            lines << qt(line);
    note_->setPlainText(lines.join(QLatin1Char('\n')));
}

void TFKeyFilial::copyItem(KeyFilial::CopyItem item)
{
    // currentRow is -1 when nothing is current, and it is passed to copyText as it is.
    const std::string text = KeyFilial::copyText(table_, grid_->currentRow(), item);
    QGuiApplication::clipboard()->setText(qt(text));
}

}  // namespace zt
