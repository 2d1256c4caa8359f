#pragma once
// The tables of the local base as the program knows them: the three of the distributed base
// (schema "1.0") and every table an upgrade step creates, each with its SQLite creation
// statement (the upgrade's own text for the latter) and the kind of each column. What the
// Jet import carries over and how it converts each value.

#include <string>
#include <vector>

namespace zt {

enum class LocalColumnKind { Text, Integer, Bit, Moment };

struct LocalColumn {
    std::string name;
    LocalColumnKind kind = LocalColumnKind::Text;
};

struct LocalTable {
    std::string name;
    std::string createStatement;
    std::vector<LocalColumn> columns;

    // The column of that name, letter case ignored; nullptr when the table has none.
    const LocalColumn* column(const std::string& name) const;
};

class LocalBaseTables {
public:
    static const std::vector<LocalTable>& all();
    // The table of that name, letter case ignored; nullptr for a table the program does not know.
    static const LocalTable* find(const std::string& name);
    // Info as the upgrade finds it: without Build in a base of version "1.0".
    static std::string infoStatement(bool withBuild);
};

}  // namespace zt
