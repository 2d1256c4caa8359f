#pragma once
// Identifiers of the testing system (sessions, protocols, marks) as the grids show them:
// enclosed in braces, as SQL Server's uniqueidentifier is written. The driver gives them
// bare, so the braces are added for display; the tracing takes them off again, and only
// when they are there, so an identifier never loses a character of its own.

#include <string>

namespace zt {

class BracedId {
public:
    // "{text}"; an empty text (NULL) stays empty, a braced text stays as it is.
    static std::string braced(const std::string& text);
    // The text without its enclosing braces; a text without them is returned unchanged.
    static std::string bare(const std::string& text);
};

}  // namespace zt
