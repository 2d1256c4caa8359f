#pragma once
// Text forms of the typed values the ODBC adapter fetches, as SqlValue documents them.
// Internal to the ODBC adapter.

#include <sql.h>

#include <cstdint>
#include <string>

namespace zt::odbc {

// "YYYY-MM-DD HH:MM:SS", with ".mmm" appended only when the milliseconds are not zero.
std::string timestampText(const SQL_TIMESTAMP_STRUCT& value);

std::string integerText(std::int64_t value);

// Shortest text that reads back to the same value ("0.1", not "0.10000000000000001").
std::string doubleText(double value);
std::string floatText(float value);

}  // namespace zt::odbc
