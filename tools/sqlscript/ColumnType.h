#pragma once
// The column types a scripted result set may declare.

#include <optional>
#include <string_view>

namespace zt::sqlscript {

enum class ColumnType { NVarChar, Int, BigInt, Float, DateTime, Bit };

// The type for its script name ("nvarchar", "int", ...; letter case ignored), or none.
std::optional<ColumnType> columnTypeFromName(std::string_view name);

std::string_view columnTypeName(ColumnType type);

// The script names of all types, for error messages.
std::string_view knownColumnTypeNames();

}  // namespace zt::sqlscript
