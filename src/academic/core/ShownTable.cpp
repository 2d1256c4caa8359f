#include "academic/core/ShownTable.h"

#include "academic/core/BracedId.h"
#include "common/DisplayDate.h"

namespace zt {

ShownTable ShownTable::fromResult(const SqlResult& result, const std::vector<std::size_t>& dateColumns,
                                  const std::vector<std::size_t>& idColumns)
{
    ShownTable table{result.columns, {}};
    table.rows.reserve(result.rows.size());
    for (const SqlRow& record : result.rows) {
        std::vector<std::string> cells;
        cells.reserve(record.size());
        for (const SqlValue& value : record)
            cells.push_back(value.text());
        for (std::size_t column : dateColumns)
            if (column < cells.size())
                cells[column] = displayDateTime(cells[column]);
        for (std::size_t column : idColumns)
            if (column < cells.size())
                cells[column] = BracedId::braced(cells[column]);
        table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace zt
