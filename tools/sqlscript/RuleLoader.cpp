/*
 * Turns a JSON script of the form {"rules": [...]} into Rule objects, and rejects each unknown
 * key, wrong type or out-of-range value with a ScriptLoadError that names the source, the rule and
 * the field. loadRules checks the top level and then builds one RuleReader for each rule,
 * numbering them from 1. The reader reads the match first (sql or regex), then the database
 * condition, which is checked against the use clause of sql, and then the answer. That answer
 * holds the error, the result sets with their cells turned into canonical text by column type, the
 * row count, the delay and the disk effect.
 */
#include "sqlscript/RuleLoader.h"

#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

#include "sqlscript/ScriptLoadError.h"
#include "sqlscript/TextCase.h"
#include "sqlscript/ValueText.h"

namespace zt::sqlscript {

namespace {

using nlohmann::json;

// Reads one rule; every complaint names the source, the rule and the field.
class RuleReader {
public:
    RuleReader(const std::string& sourceName, std::size_t ruleNumber)
        : where_(sourceName + ": rule " + std::to_string(ruleNumber))
    {
        // The origin is the part after the last "/", so "tests/contingent.json: rule 4" gives
        // "contingent.json: rule 4"; with no "/", npos + 1 wraps to 0 and the whole text is kept.
        origin_ = where_.substr(where_.find_last_of('/') + 1);
    }

    Rule read(const json& value) const
    {
        if (!value.is_object())
            fail("", "must be an object");
        checkKeys(value, "", {"sql", "regex", "database", "results", "rowcount", "error", "delay_ms", "effect", "comment"});
        // The match must be read before readDatabase, which compares against the database taken
        // from the use clause of sql.
        Rule rule = readMatch(value);
        readDatabase(value, rule);
        rule.answer = readAnswer(value);
        if (value.contains("comment"))
            rule.comment = stringField(value, "comment");
        rule.origin = origin_;
        return rule;
    }

private:
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const
    {
        // This produces messages such as "x.json: rule 2: error: needs a \"message\"", or with no
        // field part when field is empty.
        throw ScriptLoadError(where_ + (field.empty() ? "" : ": " + field) + ": " + problem);
    }

    void checkKeys(const json& object, const std::string& field, std::initializer_list<const char*> allowed) const
    {
        for (const auto& item : object.items()) {
            bool known = false;
            for (const char* key : allowed)
                known = known || item.key() == key;
            if (!known)
                fail(field, "unknown key \"" + item.key() + "\"");
        }
    }

    std::string stringField(const json& object, const char* key) const
    {
        // at() expects the key to be present; each caller checks for it first.
        const json& value = object.at(key);
        if (!value.is_string())
            fail(key, "must be a string");
        return value.get<std::string>();
    }

    std::int64_t integerField(const json& object, const char* key, std::int64_t minimum, std::int64_t maximum) const
    {
        const json& value = object.at(key);
        // A JSON number with a fraction or exponent, such as 5.0, is refused here. An unsigned
        // number above maximum is refused before get<std::int64_t>, where it would wrap to a
        // negative value.
        if (!value.is_number_integer() ||
            (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(maximum)))
            fail(key, "must be a whole number");
        const auto number = value.get<std::int64_t>();
        // For example, a delay_ms of -1 gives "must be between 0 and 3600000".
        if (number < minimum || number > maximum)
            fail(key, "must be between " + std::to_string(minimum) + " and " + std::to_string(maximum));
        return number;
    }

    // "sql": a text or an array of lines joined with CR LF.
    std::string sqlText(const json& value) const
    {
        if (value.is_string())
            return value.get<std::string>();
        if (!value.is_array())
            fail("sql", "must be a string or an array of lines");
        std::string text;
        // The lines are joined with CR LF; Rule::forSql later unifies this to LF. An empty array
        // gives an empty text.
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_string())
                fail("sql[" + std::to_string(i) + "]", "must be a string");
            if (i > 0)
                text += "\r\n";
            text += value[i].get<std::string>();
        }
        return text;
    }

    Rule readMatch(const json& value) const
    {
        const bool hasSql = value.contains("sql");
        // Having both keys, or neither, fails in the same way.
        if (hasSql == value.contains("regex"))
            fail("", "needs exactly one of \"sql\" and \"regex\"");
        if (hasSql)
            return Rule::forSql(sqlText(value.at("sql")), {});
        const std::string pattern = stringField(value, "regex");
        try {
            return Rule::forRegex(pattern, {});
        } catch (const std::regex_error& error) {
            // fail never returns, so this function needs no return after the catch.
            fail("regex", std::string("is not a valid regular expression: ") + error.what());
        }
    }

    void readDatabase(const json& value, Rule& rule) const
    {
        if (!value.contains("database"))
            return;
        const std::string database = stringField(value, "database");
        // For example, with "sql": "use Sales\nselect 1", a database of "sales" is accepted and
        // then kept in its own letter case, while "Other" is refused.
        if (rule.database && !equalsIgnoringCase(*rule.database, database))
            fail("database", "\"" + database + "\" contradicts the use clause of \"sql\" (\"" + *rule.database + "\")");
        rule.database = database;
    }

    Answer readAnswer(const json& value) const
    {
        Answer answer;
        if (value.contains("error")) {
            // An error answer stands alone, so it cannot be combined with results, a row count or
            // an effect; a delay can still be added to it.
            if (value.contains("results") || value.contains("rowcount"))
                fail("error", "cannot be combined with \"results\" or \"rowcount\"");
            answer.error = readError(value.at("error"));
        }
        if (value.contains("results"))
            answer.results = readResults(value.at("results"));
        if (value.contains("rowcount"))
            answer.rowCount = integerField(value, "rowcount", 0, std::numeric_limits<std::int64_t>::max());
        if (value.contains("delay_ms"))
            answer.delay = std::chrono::milliseconds(integerField(value, "delay_ms", 0, 3'600'000));
        if (value.contains("effect")) {
            if (answer.error)
                fail("effect", "cannot be combined with \"error\"");
            answer.effect = readEffect(value.at("effect"));
        }
        return answer;
    }

    // {"kind": "backup", "bytes": N} or {"kind": "verify"}
    DiskEffect readEffect(const json& value) const
    {
        if (!value.is_object() || !value.contains("kind"))
            fail("effect", "must be an object with a \"kind\"");
        checkKeys(value, "effect", {"kind", "bytes"});
        const std::string kind = stringField(value, "kind");
        DiskEffect effect;
        if (kind == "backup") {
            effect.kind = DiskEffect::Kind::Backup;
            if (!value.contains("bytes"))
                fail("effect", "a backup effect needs \"bytes\"");
            // The backup size is capped at 2^40 bytes (1 TiB); a size of 0 is allowed.
            effect.bytes = integerField(value, "bytes", 0, std::int64_t{1} << 40);
        } else if (kind == "verify") {
            if (value.contains("bytes"))
                fail("effect", "a verify effect takes no \"bytes\"");
            effect.kind = DiskEffect::Kind::Verify;
        } else {
            fail("effect", "unknown kind \"" + kind + "\" (known: backup, verify)");
        }
        return effect;
    }

    ServerError readError(const json& value) const
    {
        if (!value.is_object())
            fail("error", "must be an object");
        checkKeys(value, "error", {"number", "class", "state", "message"});
        // The message is the only required key; number, class and state fall back to the defaults
        // of ServerError (50000, 16, 1).
        if (!value.contains("message"))
            fail("error", "needs a \"message\"");
        ServerError error;
        error.message = stringField(value, "message");
        if (value.contains("number"))
            error.number = static_cast<int>(integerField(value, "number", 1, std::numeric_limits<std::int32_t>::max()));
        if (value.contains("class"))
            error.severity = static_cast<int>(integerField(value, "class", 11, 25));
        if (value.contains("state"))
            error.state = static_cast<int>(integerField(value, "state", 0, 255));
        return error;
    }

    std::vector<ResultSet> readResults(const json& value) const
    {
        if (!value.is_array())
            fail("results", "must be an array of result sets");
        std::vector<ResultSet> results;
        for (std::size_t i = 0; i < value.size(); ++i)
            results.push_back(readResultSet(value[i], "results[" + std::to_string(i) + "]"));
        return results;
    }

    ResultSet readResultSet(const json& value, const std::string& field) const
    {
        if (!value.is_object())
            fail(field, "must be an object with \"columns\" and \"rows\"");
        checkKeys(value, field, {"columns", "rows"});
        ResultSet result;
        // A missing "columns" is passed on as JSON null, so it fails in readColumns with the same
        // message as an empty array.
        result.columns = readColumns(value.contains("columns") ? value.at("columns") : json(), field + ".columns");
        // Without "rows", the result set has its columns but no rows.
        if (!value.contains("rows"))
            return result;
        const json& rows = value.at("rows");
        if (!rows.is_array())
            fail(field + ".rows", "must be an array of rows");
        for (std::size_t i = 0; i < rows.size(); ++i)
            result.rows.push_back(readRow(rows[i], result.columns, field + ".rows[" + std::to_string(i) + "]"));
        return result;
    }

    std::vector<Column> readColumns(const json& value, const std::string& field) const
    {
        if (!value.is_array() || value.empty())
            fail(field, "must be a non-empty array of {\"name\", \"type\"}");
        std::vector<Column> columns;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string columnField = field + "[" + std::to_string(i) + "]";
            const json& column = value[i];
            if (!column.is_object() || !column.contains("name") || !column.contains("type"))
                fail(columnField, "must be an object with \"name\" and \"type\"");
            checkKeys(column, columnField, {"name", "type"});
            // The type is checked before the name is read, so a bad type is reported even when the
            // name is also wrong.
            const std::string typeName = stringField(column, "type");
            const auto type = columnTypeFromName(typeName);
            if (!type)
                fail(columnField, "unknown type \"" + typeName + "\" (known: " + std::string(knownColumnTypeNames()) + ")");
            columns.push_back({stringField(column, "name"), *type});
        }
        return columns;
    }

    Row readRow(const json& value, const std::vector<Column>& columns, const std::string& field) const
    {
        // Each row must have exactly one value per column, in column order.
        if (!value.is_array() || value.size() != columns.size())
            fail(field, "must be an array of " + std::to_string(columns.size()) + " values, one per column");
        Row row;
        for (std::size_t i = 0; i < value.size(); ++i)
            row.push_back(readCell(value[i], columns[i], field + "[" + std::to_string(i) + "]"));
        return row;
    }

    Cell readCell(const json& value, const Column& column, const std::string& field) const
    {
        // null gives NULL for a column of any type.
        if (value.is_null())
            return std::nullopt;
        const std::string problem = "does not fit column \"" + column.name + "\" of type " +
                                    std::string(columnTypeName(column.type));
        switch (column.type) {
        case ColumnType::NVarChar:
            // Only JSON strings fit nvarchar; a number such as 5 is refused rather than turned
            // into text.
            if (value.is_string())
                return value.get<std::string>();
            break;
        case ColumnType::Int:
            // The value must be a whole number in the 32-bit range; 2147483648 is refused here,
            // though it fits bigint.
            if (auto number = wholeNumber(value);
                number && *number >= std::numeric_limits<std::int32_t>::min() &&
                *number <= std::numeric_limits<std::int32_t>::max())
                return integerText(*number);
            break;
        case ColumnType::BigInt:
            if (auto number = wholeNumber(value))
                return integerText(*number);
            break;
        case ColumnType::Float:
            // Any JSON number fits float, whole numbers included.
            if (value.is_number())
                return floatText(value.get<double>());
            break;
        case ColumnType::DateTime:
            if (auto text = dateTimeCell(value))
                return text;
            // fail does not return, so a datetime that does not fit never falls through to the Bit
            // case.
            fail(field, problem + " (expected \"YYYY-MM-DD HH:MM:SS[.mmm]\" from 1753 to 9999)");
        case ColumnType::Bit:
            if (value.is_boolean())
                return bitText(value.get<bool>());
            // Besides true and false, only the whole numbers 0 and 1 fit bit; 2 and the string "1"
            // are refused.
            if (auto number = wholeNumber(value); number && (*number == 0 || *number == 1))
                return bitText(*number == 1);
            break;
        }
        fail(field, problem);
    }

    static std::optional<std::int64_t> wholeNumber(const json& value)
    {
        if (!value.is_number_integer())
            return std::nullopt;
        // Unsigned numbers above the int64 maximum give none, so the caller reports a type
        // mismatch instead of a wrapped value.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return value.get<std::int64_t>();
    }

    // The server keeps datetime in 1/300 s ticks, so the script's value is put on that grid.
    static std::optional<std::string> dateTimeCell(const json& value)
    {
        if (!value.is_string())
            return std::nullopt;
        const auto parsed = SqlDateTime::parse(value.get<std::string>());
        if (!parsed)
            return std::nullopt;
        const auto stored = parsed->roundedToTicks();
        // A value at the very end of 9999 that rounds past it is refused.
        if (stored.year > 9999)
            return std::nullopt;
        return dateTimeText(stored);
    }

    std::string where_;
    std::string origin_;
};

json parseJson(std::string_view text, const std::string& sourceName)
{
    try {
        return json::parse(text);
    } catch (const json::parse_error& error) {
        // Parse errors become ScriptLoadError, so callers handle one kind of exception for both
        // JSON and script faults.
        throw ScriptLoadError(sourceName + ": not valid JSON: " + error.what());
    }
}

}  // namespace

std::vector<Rule> loadRules(std::string_view jsonText, const std::string& sourceName)
{
    const json document = parseJson(jsonText, sourceName);
    if (!document.is_object() || !document.contains("rules") || !document.at("rules").is_array())
        throw ScriptLoadError(sourceName + ": the script must be an object {\"rules\": [ ... ]}");
    // Only "rules" and "comment" may appear at the top level.
    for (const auto& item : document.items()) {
        if (item.key() != "rules" && item.key() != "comment")
            throw ScriptLoadError(sourceName + ": unknown key \"" + item.key() + "\" (expected \"rules\")");
    }
    std::vector<Rule> rules;
    const json& list = document.at("rules");
    // Rules keep their order from the script, and an empty "rules" array gives no rules.
    for (std::size_t i = 0; i < list.size(); ++i)
        rules.push_back(RuleReader(sourceName, i + 1).read(list[i]));
    return rules;
}

}  // namespace zt::sqlscript
