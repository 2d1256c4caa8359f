/*
 * Turns an SQL result into the texts a grid shows. Cells in the chosen columns are formatted as
 * dates or as braced identifiers, and every other cell is passed through as its text.
 */
#include "academic/core/ShownTable.h"

#include "academic/core/BracedId.h"
#include "common/DisplayDate.h"

namespace zt {

ShownTable ShownTable::fromResult(const SqlResult& result, const std::vector<std::size_t>& dateColumns,
                                  const std::vector<std::size_t>& idColumns)
{
    // Each column gets one kind. Indices past the result's columns are skipped, and idColumns are
    // applied after dateColumns, so a column listed in both is braced rather than dated.
    enum class Kind { Text, Date, Id };
    std::vector<Kind> kinds(result.columns.size(), Kind::Text);
    for (std::size_t column : dateColumns)
        if (column < kinds.size())
            kinds[column] = Kind::Date;
    for (std::size_t column : idColumns)
        if (column < kinds.size())
            kinds[column] = Kind::Id;
    ShownTable table{result.columns, {}};
    table.rows.reserve(result.rows.size());
    for (const SqlRow& record : result.rows) {
        std::vector<std::string> cells;
        cells.reserve(record.size());
        for (std::size_t column = 0; column < record.size(); ++column) {
            const std::string& text = record[column].text();
            const Kind kind = column < kinds.size() ? kinds[column] : Kind::Text;
            cells.push_back(kind == Kind::Date ? displayDateTime(text) : kind == Kind::Id ? BracedId::braced(text) : text);
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace zt
