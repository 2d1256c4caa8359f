#pragma once
// Writes a scripted result set as COLMETADATA and ROW/NBCROW tokens. Cells hold the
// canonical texts the script loader produced; they are turned back into wire values here.

#include "TokenWriter.h"
#include "sqlscript/Rule.h"

namespace zt::tdsstandin {

// Throws std::invalid_argument when a cell does not hold a value of its column's type.
void writeResultSet(TokenWriter& out, const sqlscript::ResultSet& result);

}  // namespace zt::tdsstandin
