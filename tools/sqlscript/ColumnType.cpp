/*
 * Maps each column type to its lower-case script name and back, through one shared table that both
 * lookups scan in order; the script names are matched without regard to letter case.
 */
#include "sqlscript/ColumnType.h"

#include <array>
#include <utility>

#include "sqlscript/TextCase.h"

namespace zt::sqlscript {

namespace {

constexpr std::array<std::pair<ColumnType, std::string_view>, 6> kNames{{
    {ColumnType::NVarChar, "nvarchar"},
    {ColumnType::Int, "int"},
    {ColumnType::BigInt, "bigint"},
    {ColumnType::Float, "float"},
    {ColumnType::DateTime, "datetime"},
    {ColumnType::Bit, "bit"},
}};

}  // namespace

std::optional<ColumnType> columnTypeFromName(std::string_view name)
{
    for (const auto& [type, typeName] : kNames) {
        if (equalsIgnoringCase(name, typeName))
            return type;
    }
    return std::nullopt;
}

std::string_view columnTypeName(ColumnType type)
{
    for (const auto& [candidate, typeName] : kNames) {
        if (candidate == type)
            return typeName;
    }
    // Reached only for a value missing from kNames, so messages still get some text.
    return "?";
}

std::string_view knownColumnTypeNames()
{
    // Written out by hand, so it must be kept in step with kNames when a type is added.
    return "nvarchar, int, bigint, float, datetime, bit";
}

}  // namespace zt::sqlscript
