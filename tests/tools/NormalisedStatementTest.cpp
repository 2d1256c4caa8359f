/*
 * Checks how NormalisedStatement::from splits a statement into the database names of its leading
 * use clauses and the remaining body. Line ends become LF, and trailing blanks and line ends are
 * removed. A parameterised table of cases covers each of these rules. databaseFor chooses the
 * database a statement runs in, and splitBatch cuts a batch into separate statements at use
 * clauses.
 */
#include "sqlscript/NormalisedStatement.h"

#include <gtest/gtest.h>

namespace zt::sqlscript {
namespace {

// name also becomes the generated test name, so it must be unique and made only of letters, digits
// and underscores.
struct NormalisationCase {
    const char* name;
    std::string text;
    std::vector<std::string> databases;
    std::string body;
};

class NormalisationTest : public testing::TestWithParam<NormalisationCase> {};

// Only clauses at the very start of the text count. A use clause after body text stays in the
// body. A malformed clause, such as a missing name, an unclosed bracket or text glued to the
// closing bracket, leaves the whole text as body.
TEST_P(NormalisationTest, SplitsUseClausesAndBody)
{
    const auto& c = GetParam();
    const auto statement = NormalisedStatement::from(c.text);
    EXPECT_EQ(statement.databases, c.databases);
    EXPECT_EQ(statement.body, c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalisationTest,
    testing::Values(
        NormalisationCase{"PlainStatement", "select 1", {}, "select 1"},
        NormalisationCase{"CrLfBecomesLf", "select a\r\nfrom b", {}, "select a\nfrom b"},
        NormalisationCase{"LoneCrBecomesLf", "select a\rfrom b", {}, "select a\nfrom b"},
        NormalisationCase{"TrailingBlanksAndLineEndsTrimmed", "select 1 \t\r\n \r\n", {}, "select 1"},
        NormalisationCase{"LeadingBlanksKeptWithoutUse", "  select 1", {}, "  select 1"},
        NormalisationCase{"UseOnSameLine", "use ContingentF Select * from dbInfo", {"ContingentF"},
                          "Select * from dbInfo"},
        NormalisationCase{"UseOnOwnLine", "Use ZarvelToolKit\r\nSelect a\r\nfrom b", {"ZarvelToolKit"},
                          "Select a\nfrom b"},
        NormalisationCase{"UpperCaseUseWithTab", "USE Base\tselect 1", {"Base"}, "select 1"},
        NormalisationCase{"BracketedName", "use [My Base]\r\nselect 1", {"My Base"}, "select 1"},
        NormalisationCase{"BracketInsideBrackets", "use [a]]b] select 1", {"a]b"}, "select 1"},
        NormalisationCase{"SemicolonAfterName", "use Base;\r\nselect 1", {"Base"}, "select 1"},
        NormalisationCase{"SeveralUsesLastIsCurrent", "use A\r\nuse [B]\r\n\r\nselect 1", {"A", "B"}, "select 1"},
        NormalisationCase{"UseAlone", "use Base\r\n", {"Base"}, ""},
        NormalisationCase{"UseLaterInBatchStays", "select 1\r\nuse Base", {}, "select 1\nuse Base"},
        NormalisationCase{"WordStartingWithUseIsNoClause", "user_list select", {}, "user_list select"},
        NormalisationCase{"UseWithoutNameIsNoClause", "use ", {}, "use"},
        NormalisationCase{"UnclosedBracketIsNoClause", "use [Base select 1", {}, "use [Base select 1"},
        NormalisationCase{"BracketFollowedByTextIsNoClause", "use [Base]x select 1", {}, "use [Base]x select 1"},
        NormalisationCase{"CyrillicBodyUntouched", "use B\r\nselect 'Привет'\r\n", {"B"}, "select 'Привет'"}),
    [](const testing::TestParamInfo<NormalisationCase>& info) { return std::string(info.param.name); });

// The last use clause wins over the connection's database, which is used only when the statement
// has no use clause.
TEST(NormalisedStatementTest, DatabaseForPrefersLastUseClause)
{
    EXPECT_EQ(NormalisedStatement::from("use A use B select 1").databaseFor("master"), "B");
    EXPECT_EQ(NormalisedStatement::from("select 1").databaseFor("master"), "master");
}

// A batch of statements each led by its use clause is cut before every use line that
// follows a statement body; everything else stays one statement.
TEST(NormalisedStatementTest, SplitBatchCutsBeforeEachLeadingUseClause)
{
    const struct {
        const char* batch;
        std::vector<std::string> statements;
    } cases[] = {
        {"Use A \r\nselect 1\r\nUse A \r\nselect 2", {"Use A \nselect 1", "Use A \nselect 2"}},
        {"Use A SELECT 1\r\nUse B SELECT 2\r\nUse A SELECT 3", {"Use A SELECT 1", "Use B SELECT 2", "Use A SELECT 3"}},
        {"use A\r\nuse B\r\nselect 1", {"use A\nuse B\nselect 1"}},
        {"select 1\r\nselect 2", {"select 1\nselect 2"}},
        {"use A\r\n      use_count = 1\r\nuse A\r\nselect 2", {"use A\n      use_count = 1", "use A\nselect 2"}},
        {"select 1\r\n  use B\r\nselect 2", {"select 1\n  use B\nselect 2"}},
        {"", {""}},
    };
    // A cut happens only at a use line at the start of a line after body text. Consecutive use
    // lines stay together, an indented use does not cut, use_count is no clause, and an empty
    // batch gives one empty statement.
    for (const auto& c : cases)
        EXPECT_EQ(NormalisedStatement::splitBatch(c.batch), c.statements) << c.batch;
}

}  // namespace
}  // namespace zt::sqlscript
