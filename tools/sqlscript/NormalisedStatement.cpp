/*
 * Prepares SQL text for matching by unifying line ends, reading the leading use clauses and
 * trimming the trailing space. from takes all leading "use <name>" clauses off one statement and
 * keeps the rest as the body. splitBatch walks a batch line by line, and it cuts a new statement
 * where a line led by a use clause follows a line that had a body. readUseClause is the single
 * parser both of them use, and hasBody applies it to one line at a time.
 */
#include "sqlscript/NormalisedStatement.h"

#include "sqlscript/TextCase.h"

namespace zt::sqlscript {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isSpace(char c)
{
    return isBlank(c) || c == '\n';
}

// CR LF and a lone CR both become one LF.
std::string unifyLineEnds(std::string_view text)
{
    std::string unified;
    unified.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            unified += text[i];
            continue;
        }
        unified += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return unified;
}

std::size_t skipSpaces(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    return pos;
}

struct UseClause {
    std::string database;
    std::size_t end = 0;  // first character after the clause and the blanks and line ends that follow
};

// "[Name]" with "]]" standing for "]"; returns the position after the closing bracket.
std::optional<std::size_t> readBracketedName(std::string_view text, std::size_t pos, std::string& name)
{
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] != ']') {
            name += text[pos];
            continue;
        }
        if (pos + 1 < text.size() && text[pos + 1] == ']') {
            name += ']';
            ++pos;
            continue;
        }
        return pos + 1;
    }
    return std::nullopt;
}

std::optional<UseClause> readUseClause(std::string_view text, std::size_t pos)
{
    pos = skipSpaces(text, pos);
    // "use" may be in any letter case, and it must be followed by at least one space or tab; a
    // line end right after it does not count.
    if (!equalsIgnoringCase(text.substr(pos, 3), "use"))
        return std::nullopt;
    pos += 3;
    if (pos >= text.size() || !isBlank(text[pos]))
        return std::nullopt;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;

    UseClause clause;
    if (pos < text.size() && text[pos] == '[') {
        auto end = readBracketedName(text, pos, clause.database);
        if (!end)
            return std::nullopt;
        pos = *end;
    } else {
        // A bare name ends at a space, a line end or ";".
        while (pos < text.size() && !isSpace(text[pos]) && text[pos] != ';')
            clause.database += text[pos++];
    }
    if (clause.database.empty())
        return std::nullopt;
    if (pos < text.size() && text[pos] == ';')
        ++pos;
    // Anything other than spaces right after the name or ";" means the text only starts with
    // "use", as in "user", so no clause is read there.
    if (pos < text.size() && !isSpace(text[pos]))
        return std::nullopt;
    // For example, "USE [My]]Db];\n  select 1" gives the database "My]Db" and an end at the "s".
    clause.end = skipSpaces(text, pos);
    return clause;
}

void trimTrailingSpaces(std::string& text)
{
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
}

// True when the line [start, end) holds more than use clauses and blanks.
bool hasBody(std::string_view text, std::size_t start, std::size_t end)
{
    // The view stops at the line's end, so the clauses read here cannot go on into the next line.
    const std::string_view line = text.substr(0, end);
    std::size_t pos = start;
    while (auto clause = readUseClause(line, pos))
        pos = clause->end;
    // A line made only of use clauses, such as "use A", has no body; "use A select 1" has one.
    return skipSpaces(line, pos) < end;
}

}  // namespace

std::vector<std::string> NormalisedStatement::splitBatch(std::string_view batch)
{
    const std::string text = unifyLineEnds(batch);
    std::vector<std::string> statements;
    std::size_t pieceStart = 0;
    bool pieceHasBody = false;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lineEnd = text.find('\n', start);
        const std::size_t end = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        // A line that starts with a space or tab never starts a statement, even when it holds a
        // use clause.
        const bool ledByUse = !isBlank(text[start]) && readUseClause(std::string_view(text).substr(0, end), start);
        if (ledByUse && pieceHasBody) {
            // start - 1 drops the LF that ends the previous line. For example, "use A\nselect
            // 1\nuse B\nselect 2" gives "use A\nselect 1" and "use B\nselect 2", while "use A\nuse
            // B\nselect 1" stays whole.
            statements.push_back(text.substr(pieceStart, start - 1 - pieceStart));
            pieceStart = start;
            pieceHasBody = false;
        }
        pieceHasBody = pieceHasBody || hasBody(text, start, end);
        start = end;
    }
    // The last piece is always added, so an empty batch gives one empty statement.
    statements.push_back(text.substr(pieceStart));
    return statements;
}

NormalisedStatement NormalisedStatement::from(std::string_view text)
{
    const std::string unified = unifyLineEnds(text);
    NormalisedStatement statement;
    std::size_t pos = 0;
    // Clauses are read across line ends, so clauses on several lines are all taken off.
    while (auto clause = readUseClause(unified, pos)) {
        statement.databases.push_back(std::move(clause->database));
        pos = clause->end;
    }
    // The leading space is skipped only after a clause; without a use clause, the body keeps its
    // leading spaces and line ends.
    statement.body = unified.substr(pos);
    trimTrailingSpaces(statement.body);
    return statement;
}

}  // namespace zt::sqlscript
