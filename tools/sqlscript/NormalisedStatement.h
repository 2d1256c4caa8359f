#pragma once
// A statement text prepared for matching: line ends unified to LF, the leading
// "use <database>" clauses taken off and remembered, trailing blanks and line ends trimmed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::sqlscript {

struct NormalisedStatement {
    // Databases named by the leading use clauses, in order ("[Name]" loses its brackets).
    std::vector<std::string> databases;
    // The rest of the statement.
    std::string body;

    static NormalisedStatement from(std::string_view text);

    // A batch of several statements, each led by its own use clause ("use X" at the start
    // of a line after a line with a statement body), cut into those statements in order.
    // Use clauses that follow each other stay with the statement after them; a batch with
    // one statement gives itself.
    static std::vector<std::string> splitBatch(std::string_view text);

    // The database the body runs in: the last use clause, else the connection's database.
    std::string_view databaseFor(std::string_view connectionDatabase) const
    {
        return databases.empty() ? connectionDatabase : std::string_view(databases.back());
    }
};

}  // namespace zt::sqlscript
