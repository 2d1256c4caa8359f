#pragma once
// The grid the list windows show their results in: read only, selected by whole rows,
// without row numbers.

#include <QAbstractItemView>

class QTableWidget;
class QWidget;

namespace zt {

QTableWidget* newRowGrid(QWidget* parent, const char* objectName,
                         QAbstractItemView::SelectionMode selection = QAbstractItemView::SingleSelection);

}  // namespace zt
