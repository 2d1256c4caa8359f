#pragma once
// One scripted answer: which statements it matches and what the server answers.

#include <chrono>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "sqlscript/ColumnType.h"
#include "sqlscript/DiskEffect.h"
#include "sqlscript/NormalisedStatement.h"

namespace zt::sqlscript {

struct Column {
    std::string name;
    ColumnType type = ColumnType::NVarChar;
};

// A field as its canonical text (see ValueText.h); none for NULL.
using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

struct ResultSet {
    std::vector<Column> columns;
    std::vector<Row> rows;
};

struct ServerError {
    int number = 50000;
    int severity = 16;  // "class" in the script
    int state = 1;
    std::string message;
};

struct Answer {
    std::vector<ResultSet> results;
    // Rows affected, reported after the result sets.
    std::optional<std::int64_t> rowCount;
    // When set, the statement fails with it and nothing else is answered.
    std::optional<ServerError> error;
    std::chrono::milliseconds delay{0};
    // Done to the server's disk before answering; its failure replaces the answer.
    std::optional<DiskEffect> effect;
};

struct Rule {
    // Exactly one of the two: the normalised statement body, or a pattern for the whole body.
    std::optional<std::string> sql;
    std::optional<std::regex> regex;
    std::string regexText;
    // Matches only in this database (letter case ignored).
    std::optional<std::string> database;
    Answer answer;
    std::string comment;
    // Where the rule came from, for messages: "contingent.json rule 4".
    std::string origin;

    // A rule for an exact statement text; a leading use clause in it becomes the database condition.
    static Rule forSql(std::string_view statement, Answer answer);
    // A rule for an ECMAScript pattern (without back-references) that must match the whole
    // normalised body. Throws std::regex_error.
    static Rule forRegex(const std::string& pattern, Answer answer);

    bool matches(const NormalisedStatement& statement, std::string_view connectionDatabase) const;
};

}  // namespace zt::sqlscript
