/*
 * Converts a statement's result into grid rows: one UTF-8 string per value, each passed through
 * displayDateTime, in the result's row and column order.
 */
#include "widgets/ResultRows.h"

#include "common/DisplayDate.h"

namespace zt {

std::vector<TextTableModel::Row> gridRowsOf(const SqlResult& result)
{
    std::vector<TextTableModel::Row> rows;
    rows.reserve(result.rows.size());
    for (const SqlRow& record : result.rows) {
        TextTableModel::Row row;
        row.reserve(record.size());
        for (const SqlValue& value : record)
            row.push_back(displayDateTime(value.text()));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace zt
