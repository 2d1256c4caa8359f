#pragma once
// LIKE as the local database's statements were written for it (Jet, and SQL Server): "%"
// any run of characters, "_" one character, "[abc]", "[a-z]" and "[^a]" (or "[!a]") one
// character of a set, so "[%]", "[_]" and "[[]" match the character itself, as
// common/SqlText::likeBody escapes them. Letters compare without regard to case (Latin and
// Cyrillic). The SQLite adapter installs it as the two-argument like() of each connection;
// LIKE … ESCAPE keeps SQLite's own.

#include <string_view>

struct sqlite3;

namespace zt {

class JetLike {
public:
    static bool matches(std::string_view text, std::string_view pattern);
    // Returns the SQLite result code of the registration.
    static int install(sqlite3* db);
};

}  // namespace zt
