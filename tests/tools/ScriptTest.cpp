/*
 * Checks how a Script, filled from JSON rule documents, finds the rule that answers a statement,
 * and how it reads and refuses those documents. answeringRule normalises a statement, calls find
 * with a connection database that defaults to master, and returns the comment of the matching
 * rule. scriptOf wraps rule objects into one document named test.json. The matching tests cover
 * exact text, whole-body regular expressions, database conditions and rule order across files. The
 * loading tests cover answer fields and defaults, a parameterised table of rejected documents
 * whose errors name the file, rule and problem, and reading files and folders from disk.
 */
#include "sqlscript/Script.h"
#include "sqlscript/ScriptLoadError.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "ScriptTestFiles.h"

namespace zt::sqlscript {
namespace {

using testing::HasSubstr;

// The comment of the rule answering the statement, or "" when none does.
std::string answeringRule(const Script& script, const std::string& statement, const std::string& database = "master")
{
    const Rule* rule = script.find(NormalisedStatement::from(statement), database);
    return rule ? rule->comment : "";
}

// Wraps the rule objects in the document form the loader requires, so a test passes only the rules
// themselves.
Script scriptOf(const std::string& rulesJson)
{
    Script script;
    script.addJson(R"({"rules": [)" + rulesJson + "]}", "test.json");
    return script;
}

// The lines of a sql array are joined with CR LF and lose their trailing blanks, and the statement
// is normalised as well. So LF, CR LF and a trailing line end all match, while a single line or a
// different letter case does not.
TEST(ScriptMatchTest, SqlGivenAsLinesMatchesStatementJoinedWithCrLf)
{
    const auto script = scriptOf(R"({"sql": ["Select UserID", "from Users  "], "rowcount": 0, "comment": "users"})");
    EXPECT_EQ(answeringRule(script, "Select UserID\r\nfrom Users"), "users");
    EXPECT_EQ(answeringRule(script, "Select UserID\nfrom Users\r\n"), "users");
    EXPECT_EQ(answeringRule(script, "Select UserID from Users"), "");
    EXPECT_EQ(answeringRule(script, "select UserID\r\nfrom Users"), "") << "text matching is exact";
}

// The regex is matched against the body after the use clause is removed and must cover it from
// first to last character. A leading comment line is part of the body, so it spoils the match.
TEST(ScriptMatchTest, RegexMustMatchTheWholeBody)
{
    const auto script = scriptOf(R"({"regex": "select \\* from T where id = \\d+", "comment": "by id"})");
    EXPECT_EQ(answeringRule(script, "use Base\r\nselect * from T where id = 42\r\n"), "by id");
    EXPECT_EQ(answeringRule(script, "select * from T where id = 42 and x = 1"), "");
    EXPECT_EQ(answeringRule(script, "--\r\nselect * from T where id = 42"), "");
}

// 20000 entries build a statement of over 200,000 characters, and the repeated group must still
// match all of it.
TEST(ScriptMatchTest, RegexCopesWithVeryLongStatements)
{
    const auto script = scriptOf(R"json({"regex": "insert into Log values \\(('[^']*',? ?)*\\)", "comment": "log"})json");
    std::string statement = "insert into Log values (";
    for (int i = 0; i < 20000; ++i)
        statement += "'entry " + std::to_string(i) + "', ";
    statement += "'last')";
    ASSERT_GT(statement.size(), 200'000u);
    EXPECT_EQ(answeringRule(script, statement), "log");
}

// Database names compare regardless of case. The last use clause of the statement decides, and the
// connection's database counts only when the statement has no use clause.
TEST(ScriptMatchTest, DatabaseConditionUsesLastUseClauseElseConnectionDatabase)
{
    const auto script = scriptOf(R"({"sql": "select 1", "database": "ContingentF", "comment": "in F"})");
    EXPECT_EQ(answeringRule(script, "use contingentf\r\nselect 1"), "in F");
    EXPECT_EQ(answeringRule(script, "select 1", "CONTINGENTF"), "in F");
    EXPECT_EQ(answeringRule(script, "select 1", "master"), "");
    EXPECT_EQ(answeringRule(script, "use master select 1", "ContingentF"), "");
    EXPECT_EQ(answeringRule(script, "use master use ContingentF select 1"), "in F");
}

// A use clause in the rule's own sql becomes its database condition. That rule answers both "Use
// Stat" and a connection to stat, while another database falls through to the unconditional rule.
TEST(ScriptMatchTest, UseClauseInRuleSqlActsAsDatabaseCondition)
{
    const auto script = scriptOf(R"({"sql": "use [Stat]\r\nselect 1", "comment": "stat"},
                                    {"sql": "select 1", "comment": "anywhere"})");
    EXPECT_EQ(answeringRule(script, "Use Stat select 1"), "stat");
    EXPECT_EQ(answeringRule(script, "select 1", "stat"), "stat");
    EXPECT_EQ(answeringRule(script, "use Other\r\nselect 1"), "anywhere");
}

// Rules are tried in the order their files were added, and within a file in document order.
// "select 1" on master skips the rule for A, so the regex of one.json wins over two.json. origin
// numbers rules from 1 within each file.
TEST(ScriptMatchTest, FirstMatchingRuleWinsAcrossSources)
{
    Script script;
    script.addJson(R"({"rules": [{"sql": "select 1", "database": "A", "comment": "first"},
                                  {"regex": "select \\d", "comment": "second"}]})",
                   "one.json");
    script.addJson(R"({"rules": [{"sql": "select 1", "comment": "third"}, {"sql": "select 2", "comment": "fourth"}]})",
                   "two.json");
    EXPECT_EQ(answeringRule(script, "use A select 1"), "first");
    EXPECT_EQ(answeringRule(script, "select 1"), "second");
    EXPECT_EQ(answeringRule(script, "select 22"), "");
    ASSERT_EQ(script.rules().size(), 4u);
    EXPECT_EQ(script.rules()[2].origin, "two.json: rule 1");
}

TEST(ScriptLoadTest, ReadsAnswerFields)
{
    const auto script = scriptOf(R"(
        {"sql": "select a", "delay_ms": 250,
         "results": [{"columns": [{"name": "a", "type": "int"}, {"name": "b", "type": "nvarchar"}],
                      "rows": [[1, "x"], [null, null]]},
                     {"columns": [{"name": "c", "type": "bit"}]}],
         "rowcount": 7},
        {"sql": "select b", "error": {"number": 208, "class": 16, "state": 1, "message": "Invalid object name 'b'."}},
        {"sql": "select c", "error": {"message": "failed"}})");
    // Row values are kept as text, and a JSON null becomes an empty optional. A result without
    // rows has an empty row list.
    const Answer& rows = script.rules()[0].answer;
    ASSERT_EQ(rows.results.size(), 2u);
    EXPECT_EQ(rows.results[0].columns[1].name, "b");
    EXPECT_EQ(rows.results[0].columns[1].type, ColumnType::NVarChar);
    EXPECT_EQ(rows.results[0].rows, (std::vector<Row>{{"1", "x"}, {std::nullopt, std::nullopt}}));
    EXPECT_TRUE(rows.results[1].rows.empty());
    EXPECT_EQ(rows.rowCount, 7);
    EXPECT_EQ(rows.delay, std::chrono::milliseconds(250));
    const ServerError& error = *script.rules()[1].answer.error;
    EXPECT_EQ(error.number, 208);
    EXPECT_EQ(error.message, "Invalid object name 'b'.");
    // An error given only a message gets number 50000, severity 16 and state 1.
    const ServerError& defaults = *script.rules()[2].answer.error;
    EXPECT_EQ(defaults.number, 50000);
    EXPECT_EQ(defaults.severity, 16);
    EXPECT_EQ(defaults.state, 1);
}

// expected is a piece of text the error message must contain.
struct RejectionCase {
    const char* name;
    std::string script;  // the second rule, after a valid first one, unless it starts with '!'
    std::string expected;
};

class ScriptRejectionTest : public testing::TestWithParam<RejectionCase> {};

// The valid first rule makes the bad one rule 2. A document starting with '!' is used whole,
// without that first rule, so no rule number is checked.
TEST_P(ScriptRejectionTest, NamesFileRuleAndProblem)
{
    const auto& c = GetParam();
    const bool whole = c.script.starts_with('!');
    const std::string text =
        whole ? c.script.substr(1) : R"({"rules": [{"sql": "select 0", "rowcount": 0}, )" + c.script + "]}";
    Script script;
    try {
        script.addJson(text, "demo/sql/module.json");
        // FAIL ends the test when the document is accepted.
        FAIL() << "accepted: " << text;
    } catch (const ScriptLoadError& error) {
        const std::string message = error.what();
        EXPECT_THAT(message, testing::StartsWith("demo/sql/module.json: "));
        if (!whole) {
            EXPECT_THAT(message, HasSubstr("rule 2"));
        }
        EXPECT_THAT(message, HasSubstr(c.expected));
    }
}

// Each name becomes a test name, so names must be unique. Indexes in the messages count from 0, as
// in results[0].rows[1]. BrokenJsonGivesLine puts the missing comma on the second line of its
// text.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptRejectionTest,
    testing::Values(
        RejectionCase{"BrokenJson", R"(!{"rules": [{"sql": "x",}]})", "not valid JSON"},
        RejectionCase{"BrokenJsonGivesLine", "!{\"rules\": [\n{\"sql\": \"x\" \"rowcount\": 1}]}", "line 2"},
        RejectionCase{"NoRules", R"(!{"rule": []})", "{\"rules\": [ ... ]}"},
        RejectionCase{"TopLevelArray", R"(![{"sql": "x"}])", "{\"rules\": [ ... ]}"},
        RejectionCase{"SqlAndRegex", R"({"sql": "x", "regex": "x"})", "exactly one of \"sql\" and \"regex\""},
        RejectionCase{"NeitherSqlNorRegex", R"({"rowcount": 1})", "exactly one of"},
        RejectionCase{"MisspelledKey", R"({"sql": "x", "result": []})", "unknown key \"result\""},
        RejectionCase{"SqlLineNotText", R"({"sql": ["a", 1]})", "sql[1]: must be a string"},
        RejectionCase{"BadRegex", R"({"regex": "select (", "rowcount": 1})", "regex: is not a valid regular expression"},
        RejectionCase{"BackReference", R"({"regex": "(a)\\1"})", "regex: is not a valid regular expression"},
        RejectionCase{"UnknownType", R"({"sql": "x", "results": [{"columns": [{"name": "a", "type": "varchar"}]}]})",
                      "results[0].columns[0]: unknown type \"varchar\""},
        RejectionCase{"NoColumns", R"({"sql": "x", "results": [{"rows": []}]})", "results[0].columns"},
        RejectionCase{"RowTooShort",
                      R"({"sql": "x", "results": [{"columns": [{"name": "a", "type": "int"}, {"name": "b", "type": "int"}], "rows": [[1, 2], [3]]}]})",
                      "results[0].rows[1]: must be an array of 2 values"},
        RejectionCase{"IntOutOfRange",
                      R"({"sql": "x", "results": [{"columns": [{"name": "n", "type": "int"}], "rows": [[3000000000]]}]})",
                      "rows[0][0]: does not fit column \"n\" of type int"},
        RejectionCase{"FractionInInt",
                      R"({"sql": "x", "results": [{"columns": [{"name": "n", "type": "bigint"}], "rows": [[1.5]]}]})",
                      "of type bigint"},
        RejectionCase{"NumberInText",
                      R"({"sql": "x", "results": [{"columns": [{"name": "s", "type": "nvarchar"}], "rows": [[5]]}]})",
                      "of type nvarchar"},
        RejectionCase{"ImpossibleDate",
                      R"({"sql": "x", "results": [{"columns": [{"name": "d", "type": "datetime"}], "rows": [["2024-02-30 00:00:00"]]}]})",
                      "YYYY-MM-DD HH:MM:SS"},
        RejectionCase{"BitTwo",
                      R"({"sql": "x", "results": [{"columns": [{"name": "b", "type": "bit"}], "rows": [[2]]}]})",
                      "of type bit"},
        RejectionCase{"ErrorWithResults", R"({"sql": "x", "rowcount": 1, "error": {"message": "m"}})",
                      "cannot be combined"},
        RejectionCase{"ErrorWithoutMessage", R"({"sql": "x", "error": {"number": 1}})", "needs a \"message\""},
        RejectionCase{"NegativeRowCount", R"({"sql": "x", "rowcount": -1})", "rowcount: must be between"},
        RejectionCase{"DelayNotNumber", R"({"sql": "x", "delay_ms": "5"})", "delay_ms: must be a whole number"},
        RejectionCase{"DatabaseContradictsUse", R"({"sql": "use A select 1", "database": "B"})",
                      "contradicts the use clause"}),
    [](const testing::TestParamInfo<RejectionCase>& info) { return std::string(info.param.name); });

// Only files ending in .json are read, in name order. a.json's two rules therefore come before
// b.json's, and the first rule for select 1 is the one from a.json.
TEST(ScriptFilesTest, FolderAddsJsonFilesInNameOrder)
{
    test::ScriptTestFiles files;
    files.write("b.json", R"({"rules": [{"sql": "select 1", "comment": "from b"}]})");
    files.write("a.json", R"({"rules": [{"sql": "select 1", "comment": "from a"}, {"sql": "select 2"}]})");
    files.write("notes.txt", "not a script");
    Script script;
    script.addPath(files.folder());
    ASSERT_EQ(script.rules().size(), 3u);
    EXPECT_EQ(answeringRule(script, "select 1"), "from a");
    EXPECT_EQ(script.rules()[2].comment, "from b");
}

TEST(ScriptFilesTest, ErrorsNameTheFile)
{
    test::ScriptTestFiles files;
    // The file breaks off inside the rules array.
    const auto broken = files.write("broken.json", "{\"rules\": [");
    Script script;
    // Each error starts with the path as it was given, followed by the problem.
    EXPECT_THAT([&] { script.addPath(broken); },
                testing::ThrowsMessage<ScriptLoadError>(HasSubstr(broken.string() + ": not valid JSON")));
    const auto missing = files.folder() / "missing.json";
    EXPECT_THAT([&] { script.addFile(missing); },
                testing::ThrowsMessage<ScriptLoadError>(HasSubstr(missing.string() + ": cannot open")));
}

}  // namespace
}  // namespace zt::sqlscript
