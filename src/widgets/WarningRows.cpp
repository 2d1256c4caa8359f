/*
 * Marks or clears a grid row's warning colours and tooltip on every cell. isMarked reads back the
 * first cell's background.
 */
#include "widgets/WarningRows.h"

#include <QBrush>
#include <QTableWidget>

namespace zt {

void WarningRows::mark(QTableWidget& grid, int row, bool warn, const QString& why)
{
    // A row outside the grid is ignored.
    if (row < 0 || row >= grid.rowCount())
        return;
    for (int column = 0; column < grid.columnCount(); ++column) {
        QTableWidgetItem* item = grid.item(row, column);
        // Empty cells get an item, so the whole row is coloured, not just its filled cells.
        if (!item) {
            item = new QTableWidgetItem;
            grid.setItem(row, column, item);
        }
        // Unmarking stores an empty QVariant, which clears the role so the skin's palette shows
        // through again.
        item->setData(Qt::BackgroundRole, warn ? QVariant::fromValue(QBrush(background())) : QVariant());
        item->setData(Qt::ForegroundRole, warn ? QVariant::fromValue(QBrush(text())) : QVariant());
        item->setToolTip(warn ? why : QString());
    }
}

bool WarningRows::isMarked(const QTableWidget& grid, int row)
{
    const QTableWidgetItem* item = grid.item(row, 0);
    // The row counts as marked only when its first cell has a background set to exactly the
    // warning colour.
    return item && item->data(Qt::BackgroundRole).isValid() && item->background().color() == background();
}

}  // namespace zt
