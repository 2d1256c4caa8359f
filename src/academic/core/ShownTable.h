#pragma once
// Rows as a viewer's grid shows them: the column captions and, per row, the cell texts
// (NULL as empty, dates as 22.12.2014, identifiers in braces).

#include <cstddef>
#include <string>
#include <vector>

#include "platform/SqlClient.h"

namespace zt {

struct ShownTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    // The result's texts; the cells of dateColumns shown as dates, those of idColumns braced.
    // Cells beyond the result's columns are kept as they are.
    static ShownTable fromResult(const SqlResult& result, const std::vector<std::size_t>& dateColumns,
                                 const std::vector<std::size_t>& idColumns);
};

}  // namespace zt
