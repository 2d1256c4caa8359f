#pragma once
// The rows of a statement's result as a grid shows them: NULL as an empty cell and dates as
// a Russian desktop shows them ("22.12.2014", with the time when it is not midnight).

#include "platform/SqlClient.h"
#include "widgets/TextTableModel.h"

namespace zt {

std::vector<TextTableModel::Row> gridRowsOf(const SqlResult& result);

}  // namespace zt
