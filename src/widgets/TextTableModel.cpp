/*
 * Holds header captions and rows of UTF-8 strings behind Qt's table model interface. setHeaders
 * and setRows reset the whole model. setRow signals a single changed row. data converts a cell to
 * QString only when a view asks for it. cell returns a shared empty string for any position
 * outside the stored rows.
 */
#include "widgets/TextTableModel.h"

namespace zt {

TextTableModel::TextTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TextTableModel::setHeaders(const QStringList& headers)
{
    // A reset makes attached views drop cached indexes and sizes and reread the counts; it also
    // triggers TextGrid's column fit.
    beginResetModel();
    headers_ = headers;
    endResetModel();
}

void TextTableModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TextTableModel::setRow(int row, Row cells)
{
    // A row index outside the table is ignored rather than appended.
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return;
    rows_[static_cast<std::size_t>(row)] = std::move(cells);
    // Only that row's cells are reported changed, so the view redraws just that row.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

const std::string& TextTableModel::cell(int row, int column) const
{
    // A function-local static is used, so the returned reference stays valid after the call.
    static const std::string none;
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return none;
    const Row& cells = rows_[static_cast<std::size_t>(row)];
    // A row shorter than the column count yields empty text for its missing cells.
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : none;
}

int TextTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextTableModel::columnCount(const QModelIndex& parent) const
{
    // The column count comes from the headers, so extra cells in a longer row are never shown.
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const
{
    // The tooltip repeats the cell's text; other roles, such as colours, stay at the view's
    // defaults.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return QString::fromStdString(cell(index.row(), index.column()));
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < headers_.size() ? headers_[section] : QVariant();
    // Vertical headers are numbered from 1, e.g. section 0 shows "1".
    return section + 1;
}

}  // namespace zt
