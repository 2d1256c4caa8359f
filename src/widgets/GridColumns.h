#pragma once
// Column widths of a grid that never cut a caption or a cell: the widths a window was
// designed with are kept as the least widths, and a column is widened to its caption (as
// the header draws it, in bold once a row is selected) and to its widest cell, so a font
// larger than the design's, or a longer value, does not cut the text. A grid wider than its
// window scrolls sideways.

#include <span>

class QTableView;

namespace zt {

class GridColumns {
public:
    // Call after the grid has been filled; columns beyond leastWidths start from nothing.
    static void fit(QTableView& grid, std::span<const int> leastWidths = {});
};

}  // namespace zt
