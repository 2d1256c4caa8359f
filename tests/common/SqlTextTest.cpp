/*
 * Checks the SQL text helpers that turn user values into quoted literals, LIKE patterns, integers
 * and database names. Each helper throws SqlInputError on anything it cannot render as plain data.
 * Also checks SqlEcho, which frames a statement with a header and hyphen lines for the log pane.
 */
#include <gtest/gtest.h>

#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "support/RecordingLogSink.h"

namespace zt {
namespace {

TEST(SqlText, LiteralDoublesQuotes)
{
    EXPECT_EQ(SqlText::literal("Иванов"), "'Иванов'");
    EXPECT_EQ(SqlText::literal("O'Brien"), "'O''Brien'");
    // The quote inside is doubled, so the whole attempt stays inside a single literal.
    EXPECT_EQ(SqlText::literal("'); drop table Filial; --"), "'''); drop table Filial; --'");
    EXPECT_EQ(SqlText::inLiteral("a'b"), "a''b");
}

TEST(SqlText, LikeBodyMatchesOnlyItself)
{
    struct Case {
        std::string in, out;
    };
    // LIKE wildcards and the opening bracket are each wrapped in brackets so that they match only
    // themselves; quotes are doubled as in literals.
    for (const auto& c : std::vector<Case>{{"abc", "abc"},
                                           {"%", "[%]"},
                                           {"_x", "[_]x"},
                                           {"[a]", "[[]a]"},
                                           {"it's", "it''s"},
                                           {"пароль", "пароль"}})
        EXPECT_EQ(SqlText::likeBody(c.in), c.out) << c.in;
}

TEST(SqlText, TextHelpersRefuseANulCharacter)
{
    using namespace std::string_literals;
    for (const std::string& value : {"a\0b"s, "\0"s, "x'\0'; drop table Filial; --"s}) {
        // Each NUL value is run through all three text helpers via pointers to them.
        for (auto* helper : {&SqlText::literal, &SqlText::inLiteral, &SqlText::likeBody}) {
            try {
                helper(value);
                ADD_FAILURE() << "a value with a NUL was accepted";
            } catch (const SqlInputError& error) {
                EXPECT_NE(std::string(error.what()).find("нулевой символ"), std::string::npos) << error.what();
            }
        }
    }
}

TEST(SqlText, IntegerAcceptsOnlyNumbers)
{
    EXPECT_EQ(SqlText::integer("42"), "42");
    EXPECT_EQ(SqlText::integer(" -7 "), "-7");
    // Rejected: empty text, a lone sign, trailing text, hex, a fraction, a value past the int64
    // range and an embedded NUL. Surrounding blanks alone are trimmed.
    for (const std::string& bad : std::vector<std::string>{"", "-", "1 or 1=1", "12a", "0x10", "1.5",
                                                          "9999999999999999999", std::string("1\0", 2)})
        EXPECT_THROW(SqlText::integer(bad), SqlInputError) << bad;
}

TEST(SqlText, DatabaseNameAcceptsOnlyPlainNames)
{
    EXPECT_EQ(SqlText::databaseName("dbProgress_2"), "dbProgress_2");
    // Brackets, blanks, dots, Cyrillic letters and NUL are all refused.
    for (const std::string& bad :
         std::vector<std::string>{"", "db]; drop", "a b", "db.dbo", "база", std::string("db\0x", 4)})
        EXPECT_THROW(SqlText::databaseName(bad), SqlInputError) << bad;
}

TEST(SqlEcho, TwoLineStatementGivesSevenLines)
{
    const std::string hyphens(50, '-');
    // Two statement lines are framed by a blank, the header and hyphens before, and hyphens and a
    // blank after, making seven lines.
    EXPECT_EQ(SqlEcho::lines("Use ZarvelToolKit\r\nSelect 1"),
              (std::vector<std::string>{"", "Посылаем SQL Запрос: ", hyphens, "Use ZarvelToolKit", "Select 1", hyphens, ""}));
}

TEST(SqlEcho, WritesOnlyWhenShown)
{
    test::RecordingLogSink pane;
    SqlEcho::write(pane, false, "Select 1");
    EXPECT_TRUE(pane.lines().empty());
    SqlEcho::write(pane, true, "Select 1");
    // Six lines for a one-line statement: the seven-line frame with one statement line fewer.
    EXPECT_EQ(pane.lines().size(), 6u);
}

}  // namespace
}  // namespace zt
