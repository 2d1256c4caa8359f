#pragma once
// The one place where values enter SQL statement texts. For ordinary input the text
// produced is byte for byte what the statement needs; for hostile input it stays one
// harmless literal or is refused with a clear message.

#include <stdexcept>
#include <string>

namespace zt {

// A value that cannot be put into a statement (not a number, not a database name, or a text
// holding a NUL character).
class SqlInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqlText {
public:
    // 'value' with single quotes doubled: a complete text literal. The text helpers refuse a
    // value with a NUL character (SqlInputError).
    static std::string literal(const std::string& value);
    // value with single quotes doubled, for a literal the statement opens and closes itself
    // (for example '<date> <time>' or '%<value>%').
    static std::string inLiteral(const std::string& value);
    // value for the inside of a LIKE pattern literal: quotes doubled and the wildcards
    // %, _ and [ bracketed, so that it matches only itself.
    static std::string likeBody(const std::string& value);
    // A decimal integer (optional minus sign, blanks around trimmed), else SqlInputError.
    static std::string integer(const std::string& value);
    // A database or object name of letters, digits and "_" only, else SqlInputError.
    static std::string databaseName(const std::string& value);
    // Statement lines joined with CR LF, as the server receives them.
    static std::string joinLines(std::initializer_list<std::string> lines);
};

}  // namespace zt
