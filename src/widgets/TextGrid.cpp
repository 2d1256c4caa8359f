#include "widgets/TextGrid.h"

#include <QHeaderView>
#include <algorithm>

namespace zt {

TextGrid::TextGrid(QWidget* parent) : QTableView(parent), model_(new TextTableModel(this))
{
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    // Fixed row heights: the view then never measures rows it does not draw.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
}

void TextGrid::setColumns(const std::vector<Column>& columns)
{
    QStringList headers;
    for (const Column& column : columns)
        headers << column.caption;
    model_->setHeaders(headers);
    for (std::size_t i = 0; i < columns.size(); ++i)
        setColumnWidth(static_cast<int>(i), columns[i].width);
}

void TextGrid::setHeaders(const QStringList& headers)
{
    model_->setHeaders(headers);
    for (int i = 0; i < headers.size(); ++i)
        setColumnWidth(i, std::max(80, fontMetrics().horizontalAdvance(headers[i]) + 24));
}

std::vector<int> TextGrid::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace zt
