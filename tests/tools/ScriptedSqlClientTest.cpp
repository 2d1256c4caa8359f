#include "support/ScriptedSqlClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "OdbcSession.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const std::string kBranch = "Provider=SQLOLEDB.1;User ID=u;Password=p;Initial Catalog=ContingentF;Data Source=srv";
const std::string kCentral = "Provider=SQLOLEDB.1;User ID=u;Password=p;Initial Catalog=Central;Data Source=hq";

TEST(ScriptedSqlClientTest, BuilderAnswersAndRecordsInOrder)
{
    ScriptedSqlClient sql;
    // Each builder call returns the client itself, so one statement can script a result set, a row
    // count and a failure.
    sql.answer("select ID, Name from Groups", {"ID", "Name"}, {{SqlValue("1"), SqlValue::null()}})
        .count("update Groups set Name = 'A'", 3)
        .fail("drop table Groups", "Cannot drop the table 'Groups'.");

    // The trailing line break does not stop the match, yet the recorded text below keeps it
    // exactly as sent.
    const SqlResult groups = sql.open(kBranch, "select ID, Name from Groups\r\n");
    EXPECT_THAT(groups.columns, ElementsAre("ID", "Name"));
    ASSERT_EQ(groups.rows.size(), 1u);
    EXPECT_EQ(groups.rows[0][0].text(), "1");
    EXPECT_TRUE(groups.rows[0][1].isNull());
    // A rule scripted with answer has no row count, so rowsAffected stays at -1.
    EXPECT_EQ(groups.rowsAffected, -1);
    EXPECT_EQ(sql.execute(kCentral, "update Groups set Name = 'A'"), 3);
    EXPECT_THAT([&] { sql.execute(kBranch, "drop table Groups"); },
                testing::ThrowsMessage<SqlError>("Cannot drop the table 'Groups'."));

    // The failing drop is recorded too, in the same order as the calls were made.
    EXPECT_THAT(sql.recorded(), ElementsAre(RecordedStatement{kBranch, "select ID, Name from Groups\r\n"},
                                            RecordedStatement{kCentral, "update Groups set Name = 'A'"},
                                            RecordedStatement{kBranch, "drop table Groups"}));
}

// A core that runs steps as transactions sees the same failure as from a real database:
// the run stops at the failing statement, and the later ones are never sent.
TEST(ScriptedSqlClientTest, TransactionStopsAtTheFirstFailingStatement)
{
    ScriptedSqlClient sql;
    sql.count("create table A (X int)", 0).fail("insert into B values (1)", "Invalid object name 'B'.");

    EXPECT_THAT([&] {
        sql.executeInTransaction(kBranch, {"create table A (X int)", "insert into B values (1)", "drop table A"});
    }, testing::ThrowsMessage<SqlError>("Invalid object name 'B'."));

    // The drop after the failing insert never reaches the client, so only two statements are
    // recorded.
    EXPECT_THAT(sql.statements(), ElementsAre("create table A (X int)", "insert into B values (1)"));
}

TEST(ScriptedSqlClientTest, ScriptGivesCanonicalTextsAndFirstResultSet)
{
    auto sql = ScriptedSqlClient::fromJson(R"({"rules": [
        {"sql": "exec Report",
         "results": [{"columns": [{"name": "When", "type": "datetime"}, {"name": "Share", "type": "float"},
                                  {"name": "Done", "type": "bit"}],
                      "rows": [["2024-03-05 14:07:09.124", 0.5, true]]},
                     {"columns": [{"name": "Other", "type": "int"}], "rows": [[1]]}],
         "rowcount": 4}]})");
    // Only the first of the two scripted result sets is returned; the second, with column Other,
    // is dropped by open.
    const SqlResult report = sql->open(kBranch, "exec Report");
    EXPECT_THAT(report.columns, ElementsAre("When", "Share", "Done"));
    // Values come back as canonical text: the scripted .124 becomes .123 under datetime precision,
    // the float 0.5 becomes "0.5" and true becomes "1".
    EXPECT_EQ(report.rows.at(0), (SqlRow{SqlValue("2024-03-05 14:07:09.123"), SqlValue("0.5"), SqlValue("1")}));
    // The rule's rowcount of 4 serves both as rowsAffected here and as the return value of execute
    // below.
    EXPECT_EQ(report.rowsAffected, 4);
    EXPECT_EQ(sql->execute(kBranch, "exec Report"), 4);
}

TEST(ScriptedSqlClientTest, UseClausesFollowEachConnectionString)
{
    auto sql = ScriptedSqlClient::fromJson(R"({"rules": [
        {"sql": "select Name from dbInfo", "database": "ContingentF",
         "results": [{"columns": [{"name": "Name", "type": "nvarchar"}], "rows": [["branch"]]}]},
        {"sql": "use Stat\r\nselect Name from dbInfo",
         "results": [{"columns": [{"name": "Name", "type": "nvarchar"}], "rows": [["stat"]]}]},
        {"sql": "select Name from dbInfo",
         "results": [{"columns": [{"name": "Name", "type": "nvarchar"}], "rows": [["other"]]}]}]})");
    auto name = [&](const std::string& connection, const std::string& statement) {
        return sql->open(connection, statement).rows.at(0).at(0).text();
    };
    EXPECT_EQ(name(kBranch, "select Name from dbInfo"), "branch");  // Initial Catalog
    // kCentral starts in Central, so the rule tied to ContingentF does not apply and the untied
    // rule answers.
    EXPECT_EQ(name(kCentral, "select Name from dbInfo"), "other");
    // A leading use clause is matched regardless of its letter case and of a space in place of a
    // line break, and selects the rule scripted with the same use prefix.
    EXPECT_EQ(name(kCentral, "Use Stat select Name from dbInfo"), "stat");
    // After the use clause above, kCentral stays in Stat, so the plain statement now takes the
    // Stat rule.
    EXPECT_EQ(name(kCentral, "select Name from dbInfo"), "stat") << "the use clause holds for the connection";
    // The use clause on kCentral leaves kBranch in its own database.
    EXPECT_EQ(name(kBranch, "select Name from dbInfo"), "branch");
    EXPECT_EQ(sql->execute(kBranch, "use ContingentF\r\n"), -1) << "use clauses alone need no rule";
    // The database is also read from a Database key, not only from Initial Catalog.
    EXPECT_EQ(name("Driver=FreeTDS;Server=x;Database=ContingentF", "select Name from dbInfo"), "branch");
}

TEST(ScriptedSqlClientTest, UnscriptedStatementFailsTheTestAndThrows)
{
    ScriptedSqlClient sql;
    sql.count("delete from Log", 1);
    bool threw = false;
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                // No rule matches, so the client both reports a gtest failure and throws.
                sql.open(kBranch, "use Stat\r\nselect * from Unknown");
            } catch (const SqlError& error) {
                // The thrown message names the statement without its use clause, while the failure
                // text below keeps the full statement and the database.
                threw = std::string(error.what()) == "No scripted answer for: select * from Unknown";
            }
        },
        "Unscripted SQL statement on \"" + kBranch + "\" in database Stat:\nuse Stat\r\nselect * from Unknown");
    EXPECT_TRUE(threw);
    // The unanswered statement is still recorded.
    EXPECT_EQ(sql.statements(), std::vector<std::string>{"use Stat\r\nselect * from Unknown"});
}

TEST(ScriptedSqlClientTest, CancelFromAnotherThreadStopsOnlyTheRunningStatement)
{
    ScriptedSqlClient sql;
    // LongJob stalls with no limit, so it ends only through a cancel or a timeout; ShortJob stalls
    // for 20 milliseconds and then returns.
    sql.stall("exec LongJob").stall("exec ShortJob", std::chrono::milliseconds(20));
    std::atomic<bool> cancelled{false};
    std::thread worker([&] {
        try {
            sql.execute(kBranch, "exec LongJob");
        } catch (const SqlCancelled&) {
            cancelled = true;
        }
    });
    // The statement is recorded before it stalls, so a non-empty record means the worker is inside
    // the stall when cancel runs.
    while (sql.recorded().empty())
        std::this_thread::yield();
    sql.cancel();
    worker.join();
    EXPECT_TRUE(cancelled);
    // ShortJob returns -1 after its 20 ms stall because the cancel only reached the statement that
    // was running at that moment.
    EXPECT_EQ(sql.execute(kBranch, "exec ShortJob"), -1) << "an earlier cancel does not stop later statements";
}

TEST(ScriptedSqlClientTest, StatementLongerThanItsTimeoutIsCancelled)
{
    ScriptedSqlClient sql;
    sql.stall("exec LongJob");
    SqlOptions options;
    options.timeout = std::chrono::seconds(1);
    // LongJob never ends by itself, so only the one-second timeout can end it, and that ends it as
    // a cancel.
    EXPECT_THROW(sql.execute(kBranch, "exec LongJob", options), SqlCancelled);
}

TEST(ScriptedSqlClientTest, ConcurrentCallersAreAllRecorded)
{
    ScriptedSqlClient sql;
    sql.count("exec Tick", 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                sql.execute(kBranch, "exec Tick");
        });
    for (auto& thread : threads)
        thread.join();
    // 4 threads times 200 calls gives 800 records, so no concurrent call is lost.
    EXPECT_EQ(sql.recorded().size(), 800u);
}

TEST(ScriptedSqlClientTest, BadScriptNamesTheProblem)
{
    // Rules are counted from 1 in the message, and rows is not a key of a rule itself.
    EXPECT_THAT([] { ScriptedSqlClient::fromJson(R"({"rules": [{"sql": "x", "rows": []}]})"); },
                testing::Throws<std::runtime_error>(
                    testing::Property(&std::runtime_error::what, HasSubstr("rule 1: unknown key \"rows\""))));
}

// The first result set with columns, as SqlClient::open defines it, read through ODBC.
std::vector<OdbcRow> firstRowSet(OdbcSession& session, const std::string& statement,
                                 std::vector<std::string>& columns)
{
    // Results without columns, such as the empty result a use clause gives, are skipped until one
    // has columns.
    SQLRETURN rc = session.execute(statement);
    while (SQL_SUCCEEDED(rc) && session.columnCount() == 0)
        rc = session.moreResults();
    // The loop also ends with SQL_NO_DATA when no result has columns, and that counts as a failure
    // here.
    if (!SQL_SUCCEEDED(rc))
        throw std::runtime_error(session.diagnosticText());
    // ODBC numbers columns from 1, so the loop runs up to and including columnCount.
    for (SQLSMALLINT c = 1; c <= session.columnCount(); ++c)
        columns.push_back(session.columnName(static_cast<SQLUSMALLINT>(c)));
    return session.fetchAll();
}

// One script, two readers: what core tests see through the fake is what the product
// sees through the driver and the stand-in.
TEST(ScriptedSqlClientTest, FakeAndStandinGiveTheSameRows)
{
    const std::vector<std::filesystem::path> scripts{ZT_TEST_DATA_DIR "/agreement.json",
                                                     ZT_TEST_DATA_DIR "/standin_e2e.json"};
    StandinProcess standin(scripts);
    ScriptedSqlClient fake;
    for (const auto& script : scripts)
        fake.addJson([&] {
            std::ifstream in(script);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }(), script.string());

    OdbcSession session(standin.odbcConnectionString());
    for (const std::string statement :
         {"use ContingentF\r\nselect StudentID, FIO, Rating, Birth, Active, Points\r\nfrom Students\r\norder by StudentID",
          "exec BranchReport", "select N'Привет, мир' as Greeting"}) {
        SCOPED_TRACE(statement);
        std::vector<std::string> columns;
        const auto rows = firstRowSet(session, statement, columns);
        const SqlResult expected = fake.open(kBranch, statement);
        EXPECT_EQ(columns, expected.columns);
        ASSERT_EQ(rows.size(), expected.rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            SqlRow values;
            for (const auto& field : rows[r])
                values.push_back(field ? SqlValue(*field) : SqlValue::null());
            EXPECT_EQ(values, expected.rows[r]) << "row " << r;
        }
    }
}

}  // namespace
}  // namespace zt::test
