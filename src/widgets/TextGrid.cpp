/*
 * Sets up a read-only view over an owned TextTableModel. Every model reset, whether from new
 * headers or from new rows, calls fitColumns. fitColumns passes leastWidths_ to GridColumns::fit.
 * setColumns and setHeaders fill leastWidths_ before resetting the model, so the fit triggered by
 * that reset already sees the new widths.
 */
#include "widgets/TextGrid.h"

#include "widgets/GridColumns.h"

#include <QHeaderView>
#include <algorithm>

namespace zt {

// The model is parented to the grid, so it is deleted with it.
TextGrid::TextGrid(QWidget* parent) : QTableView(parent), model_(new TextTableModel(this))
{
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    // Fixed row heights: the view then never measures rows it does not draw.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one text line high plus 6 pixels of padding; with Fixed sizing no row's contents
    // are measured.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    // Every model reset ends here, so the columns are refitted after each change of headers or
    // rows.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { fitColumns(); });
}

void TextGrid::fitColumns() { GridColumns::fit(*this, leastWidths_); }

void TextGrid::setColumns(const std::vector<Column>& columns)
{
    QStringList headers;
    leastWidths_.clear();
    for (const Column& column : columns) {
        headers << column.caption;
        leastWidths_.push_back(column.width);
    }
    model_->setHeaders(headers);
}

void TextGrid::setHeaders(const QStringList& headers)
{
    // Each column's least width is 80 pixels, since no widths were given.
    leastWidths_.assign(static_cast<std::size_t>(headers.size()), 80);
    model_->setHeaders(headers);
}

std::vector<int> TextGrid::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model gives rows in selection order, so they are sorted into top-to-bottom
    // order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace zt
