#include "sqlscript/Rule.h"

#include "sqlscript/TextCase.h"

namespace zt::sqlscript {

Rule Rule::forSql(std::string_view statement, Answer answer)
{
    auto normalised = NormalisedStatement::from(statement);
    Rule rule;
    rule.sql = std::move(normalised.body);
    if (!normalised.databases.empty())
        rule.database = normalised.databases.back();
    rule.answer = std::move(answer);
    return rule;
}

Rule Rule::forRegex(const std::string& pattern, Answer answer)
{
    Rule rule;
    // The polynomial mode (a libstdc++ extension) matches without recursing once per
    // character, so long statements cannot exhaust the stack; it refuses back-references.
    rule.regex.emplace(pattern, std::regex::ECMAScript | std::regex_constants::__polynomial);
    rule.regexText = pattern;
    rule.answer = std::move(answer);
    return rule;
}

bool Rule::matches(const NormalisedStatement& statement, std::string_view connectionDatabase) const
{
    if (database && !equalsIgnoringCase(*database, statement.databaseFor(connectionDatabase)))
        return false;
    if (sql)
        return *sql == statement.body;
    return regex && std::regex_match(statement.body, *regex);
}

}  // namespace zt::sqlscript
