/*
 * Escapes, checks and joins the pieces of SQL statement texts. Each helper either returns text
 * ready to paste in or throws SqlInputError, so a caller builds nothing from a value it could not
 * place.
 */
#include "common/SqlText.h"

#include <cctype>

namespace zt {

namespace {

// A NUL ends the statement text for the drivers (C strings), so a value holding one would cut
// the statement inside its literal.
void refuseNul(const std::string& value)
{
    if (value.find('\0') != std::string::npos)
        throw SqlInputError("Значение содержит нулевой символ (код 0), его нельзя передать в SQL-запрос");
}

}  // namespace

std::string SqlText::inLiteral(const std::string& value)
{
    refuseNul(value);
    std::string out;
    out.reserve(value.size() + 2);
    for (char c : value) {
        out += c;
        // Each quote is written twice, so "O'Brien" becomes "O''Brien" and cannot close the
        // literal early.
        if (c == '\'')
            out += '\'';
    }
    return out;
}

std::string SqlText::literal(const std::string& value) { return "'" + inLiteral(value) + "'"; }

std::string SqlText::likeBody(const std::string& value)
{
    refuseNul(value);
    std::string out;
    for (char c : value) {
        switch (c) {
        // Brackets make each wildcard stand for itself inside LIKE, so "50%_off" becomes
        // "50[%][_]off".
        case '%': out += "[%]"; break;
        case '_': out += "[_]"; break;
        case '[': out += "[[]"; break;
        case '\'': out += "''"; break;
        default: out += c;
        }
    }
    return out;
}

std::string SqlText::integer(const std::string& value)
{
    std::size_t begin = value.find_first_not_of(" \t");
    std::size_t end = value.find_last_not_of(" \t");
    std::string trimmed = begin == std::string::npos ? "" : value.substr(begin, end - begin + 1);
    // digits is the index of the first digit: 1 after a leading minus, else 0. A plus sign is
    // refused by the digit test.
    std::size_t digits = !trimmed.empty() && trimmed[0] == '-' ? 1 : 0;
    // At least one digit and at most 18, so the number always fits a signed 64-bit integer. A lone
    // "-" or a blank-only value fails here.
    bool ok = trimmed.size() > digits && trimmed.size() - digits <= 18;
    for (std::size_t i = digits; ok && i < trimmed.size(); ++i)
        ok = std::isdigit(static_cast<unsigned char>(trimmed[i])) != 0;
    if (!ok)
        throw SqlInputError("\"" + value + "\" не является целым числом");
    return trimmed;
}

std::string SqlText::databaseName(const std::string& value)
{
    bool ok = !value.empty();
    for (char c : value)
        ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok)
        throw SqlInputError("\"" + value + "\" не является допустимым именем базы данных");
    return value;
}

std::string SqlText::joinLines(std::initializer_list<std::string> lines)
{
    std::string out;
    // CR LF goes only between lines, so the text never ends with one, and an empty list gives "".
    for (const auto& line : lines) {
        if (!out.empty())
            out += "\r\n";
        out += line;
    }
    return out;
}

}  // namespace zt
