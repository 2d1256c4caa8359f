/*
 * Builds, once per run, the list of local-base tables by parsing CREATE TABLE texts: Info with
 * Build, Servers and PayCodes, then each CREATE TABLE statement of the upgrade steps in step
 * order. Each text is split into lines. The table name comes from the CREATE TABLE line, and each
 * line between the parentheses gives one column, whose kind is chosen from the word after its
 * name. Table and column lookups compare names ignoring letter case and return the first match.
 */
#include "dbservice/core/LocalBaseTables.h"

#include <algorithm>
#include <cctype>

#include "common/TextFile.h"
#include "dbservice/core/LocalBaseSchema.h"

namespace zt {
namespace {

bool sameName(const std::string& a, const std::string& b)
{
    // Compares byte by byte, folding each byte through std::tolower, so "serverid" matches
    // "ServerID". The size test comes first so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

LocalColumnKind kindOf(std::string type)
{
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only these type words give a non-text kind; "text", "nvarchar" or any other word falls to
    // Text. For "INTEGER PRIMARY KEY" only "INTEGER" reaches here, and it lowers to "integer".
    if (type == "int" || type == "integer" || type == "counter")
        return LocalColumnKind::Integer;
    if (type == "bit")
        return LocalColumnKind::Bit;
    if (type == "datetime")
        return LocalColumnKind::Moment;
    return LocalColumnKind::Text;
}

// "CREATE TABLE Name", "(", "\tColumn type NULL,", ..., ")": the name and the columns.
LocalTable parse(const std::string& statement)
{
    LocalTable table;
    table.createStatement = statement;
    bool inside = false;
    for (std::string line : TextFile::splitLines(statement)) {
        std::replace(line.begin(), line.end(), '\t', ' ');
        const auto start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        line = line.substr(start);
        if (line.rfind("CREATE TABLE ", 0) == 0) {
            // 13 is the length of "CREATE TABLE ". The name runs to the next blank, or to the
            // line's end when there is none.
            table.name = line.substr(13, line.find(' ', 13) - 13);
            continue;
        }
        if (line[0] == '(' || line[0] == ')') {
            inside = line[0] == '(';
            continue;
        }
        if (!inside)
            continue;
        // For "ServerID INTEGER PRIMARY KEY AUTOINCREMENT", nameEnd is 8 and the type ends at the
        // next blank, ',' or '(', giving "INTEGER". For "Ver text", typeEnd is npos, so the type
        // runs to the end.
        const auto nameEnd = line.find(' ');
        const auto typeEnd = line.find_first_of(" ,(", nameEnd + 1);
        table.columns.push_back({line.substr(0, nameEnd), kindOf(line.substr(nameEnd + 1, typeEnd - nameEnd - 1))});
    }
    return table;
}

// The distributed base's tables, as the demo's distributed base creates them.
const char* const Servers =
    "CREATE TABLE Servers\r\n(\r\n\tNameServer text,\r\n\tServer text,\r\n\tLoginServer text,\r\n"
    "\tPasswordServer text,\r\n\tPort text,\r\n\tFolder text,\r\n\tFilialID integer,\r\n\tProtocol text,\r\n"
    "\tServerID INTEGER PRIMARY KEY AUTOINCREMENT\r\n)";
const char* const PayCodes = "CREATE TABLE PayCodes\r\n(\r\n\tPayCode text,\r\n\tStudent text,\r\n\tContract text\r\n)";

std::vector<LocalTable> collect()
{
    // The built-in texts come before the upgrade steps' tables, so find() returns the built-in one
    // when two share a name.
    std::vector<LocalTable> tables{parse(LocalBaseTables::infoStatement(true)), parse(Servers), parse(PayCodes)};
    for (const auto& step : LocalBaseSchema::steps())
        for (const auto& statement : LocalBaseSchema::statementsOf(step))
            if (statement.rfind("CREATE TABLE ", 0) == 0)
                tables.push_back(parse(statement));
    return tables;
}

}  // namespace

const LocalColumn* LocalTable::column(const std::string& wanted) const
{
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [&](const LocalColumn& c) { return sameName(c.name, wanted); });
    return found == columns.end() ? nullptr : &*found;
}

std::string LocalBaseTables::infoStatement(bool withBuild)
{
    return std::string("CREATE TABLE Info\r\n(\r\n\tVer text") + (withBuild ? ",\r\n\tBuild int NULL" : "") +
           "\r\n)";
}

const std::vector<LocalTable>& LocalBaseTables::all()
{
    // Built on the first call and never changed afterwards, so pointers returned by find() and
    // column() stay valid for the rest of the run.
    static const std::vector<LocalTable> tables = collect();
    return tables;
}

const LocalTable* LocalBaseTables::find(const std::string& name)
{
    const auto& tables = all();
    const auto found =
        std::find_if(tables.begin(), tables.end(), [&](const LocalTable& t) { return sameName(t.name, name); });
    return found == tables.end() ? nullptr : &*found;
}

}  // namespace zt
