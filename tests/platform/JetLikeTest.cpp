// LIKE in the local database as Jet and SQL Server read it: brackets escape the wildcards
// (as common/SqlText::likeBody writes them), sets and ranges, letters without regard to
// case; and through a real SQLite file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/sqlite/JetLike.h"
#include "platform/sqlite/SqliteSqlClient.h"

namespace zt {
namespace {

// One row of the table: text is the left side of LIKE, pattern the right side, and matches the
// expected outcome.
struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

TEST(JetLike, TableOfPatterns)
{
    // A single _, % or [ inside brackets is taken literally, so the [_] pattern refuses an X where
    // the underscore stands; [^...] and [!...] both negate a set, a-m is a range, and case folding
    // covers Cyrillic letters, ё and Ё included. The last row has seven % wildcards before a c
    // that never occurs, so a matcher that retries every split must still fail in reasonable time.
    const LikeCase cases[] = {
        {"Version", "Version", true},
        {"version", "Version", true},
        {"Zarvel_Test", "Zarvel[_]Test", true},
        {"ZarvelXTest", "Zarvel[_]Test", false},
        {"100%", "100[%]", true},
        {"1000", "100[%]", false},
        {"a[b", "a[[]b", true},
        {"It's", "It's", true},
        {"Zarvel-Test", "Zarvel%", true},
        {"Zarvel-Test", "%Test", true},
        {"Zarvel-Test", "Z_rvel-Test", true},
        {"Zarvel-Test", "Z_rvel", false},
        {"b", "[abc]", true},
        {"d", "[abc]", false},
        {"d", "[^abc]", true},
        {"d", "[!abc]", true},
        {"k", "[a-m]", true},
        {"x", "[a-m]", false},
        {"Ёлкин", "ёлкин", true},
        {"ПРОГРАММА", "программа", true},
        {"Программа", "Прог%", true},
        {"a[", "a[", true},  // an unclosed bracket is the character itself
        {"", "", true},
        {"", "%", true},
        {"x", "", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "%a%a%a%a%a%a%c", false},
    };
    // Each failing row reports its own text and pattern, so one run shows every mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(JetLike::matches(c.text, c.pattern), c.matches) << c.text << " LIKE " << c.pattern;
}

TEST(JetLike, InstalledInEveryLocalDatabaseConnection)
{
    // The process id keeps two runs of the tests on one machine from sharing the file.
    const auto file = std::filesystem::temp_directory_path() / ("zt-jetlike-" + std::to_string(::getpid()) + ".mdb");
    // An empty file is enough; the SQLite tests below show that a missing file is reported and not
    // created.
    std::ofstream(file).close();
    const std::string connection = "Data Source=" + file.string();
    SqliteSqlClient sqlite;
    sqlite.execute(connection, "CREATE TABLE AppVersion (App varchar(50) NULL, Path varchar(150) NULL)");
    sqlite.execute(connection, "INSERT INTO AppVersion (App, Path) VALUES ('Zarvel_Test', '/p/a.exe')");
    sqlite.execute(connection, "INSERT INTO AppVersion (App, Path) VALUES ('ZarvelXTest', '/p/b.exe')");
    // SQLite's built-in LIKE takes brackets as plain characters and would find no row here, so
    // finding exactly the underscore row shows the bracket rules are installed on this connection;
    // the CRLF breaks and mixed-case keywords are as a caller sends them.
    const SqlResult found = sqlite.open(connection, "Select Path\r\nFrom AppVersion\r\nWhere App like 'Zarvel[_]Test'");
    ASSERT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(found.rows[0][0].text(), "/p/a.exe");
    // A lower-case pattern must change exactly one row, so the same matching, case folding
    // included, applies to execute as well as to open.
    EXPECT_EQ(sqlite.execute(connection, "Update AppVersion\r\nSet Path = '/p/c.exe'\r\nWhere App like 'zarvel[_]test'"), 1);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace zt
