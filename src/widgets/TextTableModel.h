#pragma once
// A read-only table of texts for the grids of the module windows. The rows are kept as
// UTF-8 and turned into QString only when a view asks for a cell, so filling the table
// with a hundred thousand rows costs a move, and the view draws only what is visible.

#include <QAbstractTableModel>
#include <QStringList>

#include <string>
#include <vector>

namespace zt {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = std::vector<std::string>;

    explicit TextTableModel(QObject* parent = nullptr);

    void setHeaders(const QStringList& headers);
    // Replaces every row; a row shorter than the headers shows empty cells.
    void setRows(std::vector<Row> rows);
    // Replaces one row in place (the view redraws that row only); ignored outside the table.
    void setRow(int row, Row cells);
    const std::vector<Row>& rows() const { return rows_; }
    // The cell's text, or empty outside the table.
    const std::string& cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList headers_;
    std::vector<Row> rows_;
};

}  // namespace zt
