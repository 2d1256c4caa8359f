/*
 * Builds a list window's result grid: a QTableWidget owned by parent, named objectName, read only,
 * selected by whole rows in the given mode, with its row numbers hidden.
 */
#include "widgets/RowGrid.h"

#include <QHeaderView>
#include <QTableWidget>

namespace zt {

QTableWidget* newRowGrid(QWidget* parent, const char* objectName, QAbstractItemView::SelectionMode selection)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QString::fromLatin1(objectName));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(selection);
    grid->verticalHeader()->setVisible(false);
    return grid;
}

}  // namespace zt
