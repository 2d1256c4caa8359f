/*
 * Widens each column of a table view to its contents, but never below the width given for that
 * column.
 */
#include "widgets/GridColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace zt {

void GridColumns::fit(QTableView& grid, std::span<const int> leastWidths)
{
    if (!grid.model())
        return;
    for (int column = 0; column < grid.model()->columnCount(); ++column) {
        grid.resizeColumnToContents(column);
        // Columns past the end of leastWidths get no floor: with two widths given, column 2 keeps
        // its content width.
        const int least = static_cast<std::size_t>(column) < leastWidths.size() ? leastWidths[column] : 0;
        grid.setColumnWidth(column, std::max(grid.columnWidth(column), least));
    }
}

}  // namespace zt
