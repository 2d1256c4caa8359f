#pragma once
// The canonical text of field values. The in-process fake hands these texts to the code
// under test and the ODBC adapter writes fetched values the same way, so a scripted
// answer reads identically through both.

#include <cstdint>
#include <string>

#include "sqlscript/SqlDateTime.h"

namespace zt::sqlscript {

// int, bigint: plain decimal ("-42").
std::string integerText(std::int64_t value);

// float: the shortest text that reads back as the same double ("0.1", "1e+20").
std::string floatText(double value);

// datetime: "YYYY-MM-DD HH:MM:SS", with ".mmm" only when the milliseconds are not zero.
std::string dateTimeText(const SqlDateTime& value);

// bit: "1" or "0".
std::string bitText(bool value);

}  // namespace zt::sqlscript
