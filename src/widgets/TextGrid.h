#pragma once
// A read-only grid over a TextTableModel: whole rows are selected (several at a time),
// columns can be resized, and only the visible rows are drawn, so it stays responsive
// with very many rows. Whenever the rows change, each column is widened to its caption and
// to its widest cell on screen, never narrower than the width it was given.

#include <QTableView>

#include <vector>

#include "widgets/TextTableModel.h"

namespace zt {

class TextGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        int width = 100;
    };

    explicit TextGrid(QWidget* parent = nullptr);

    TextTableModel& table() { return *model_; }
    const TextTableModel& table() const { return *model_; }
    void setColumns(const std::vector<Column>& columns);
    // Headers only, each column as wide as its caption and cells.
    void setHeaders(const QStringList& headers);
    // The selected rows, top to bottom.
    std::vector<int> selectedRows() const;

private:
    void fitColumns();

    TextTableModel* model_;
    std::vector<int> leastWidths_;
};

}  // namespace zt
