// tds-standin end to end: the real FreeTDS ODBC driver talks to the stand-in started by
// the test, so the bytes on the wire are whatever the driver really sends and accepts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "OdbcSession.h"
#include "ScriptTestFiles.h"
#include "sqlscript/RuleLoader.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using testing::HasSubstr;

// Joins times copies of piece; zero times gives an empty string.
std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// One field of each type through the driver: the value, then NULL.
struct TypeCase {
    // Test name, also used in the statement that selects this case and in the test's name.
    const char* name;
    // Column type written into the scripted rule.
    const char* type;
    // Scripted value, kept as JSON so that numbers, booleans and strings reach the script with
    // their own JSON types.
    nlohmann::json value;
    // ODBC type the driver must report for the column.
    SQLSMALLINT sqlType;
};

// Built once and kept in a function-local static, so the suite set-up and the parameter generator
// share the same cases.
const std::vector<TypeCase>& typeCases()
{
    static const std::vector<TypeCase> cases{
        {"IntPositive", "int", 1042, SQL_INTEGER},
        {"IntMinimum", "int", -2147483648LL, SQL_INTEGER},
        {"BigIntBeyondDouble", "bigint", 9007199254740993LL, SQL_BIGINT},
        {"BigIntMinimum", "bigint", INT64_MIN, SQL_BIGINT},
        {"FloatFraction", "float", 0.1, SQL_DOUBLE},
        {"FloatLarge", "float", 1e20, SQL_DOUBLE},
        {"FloatSmallNegative", "float", -2.5e-7, SQL_DOUBLE},
        {"DateTimeMilliseconds", "datetime", "2024-03-05 14:07:09.123", SQL_TYPE_TIMESTAMP},
        {"DateTimeEarliest", "datetime", "1753-01-01 00:00:00", SQL_TYPE_TIMESTAMP},
        {"DateTimeLatest", "datetime", "9999-12-31 23:59:59.997", SQL_TYPE_TIMESTAMP},
        {"DateTimeBefore1900", "datetime", "1899-12-31 12:30:00.5", SQL_TYPE_TIMESTAMP},
        {"BitTrue", "bit", true, SQL_BIT},
        {"BitFalse", "bit", false, SQL_BIT},
        {"TextCyrillic", "nvarchar", "Иванов Иван Иванович", SQL_WVARCHAR},
        {"TextEmpty", "nvarchar", "", SQL_WVARCHAR},
        {"TextQuotesAndLineBreaks", "nvarchar", "a'b\r\nc\"d\te", SQL_WVARCHAR},
        {"TextOutsideBasicPlane", "nvarchar", "ключ 𝄞", SQL_WVARCHAR},
        {"TextAtLimit", "nvarchar", repeated("Я", 4000), SQL_WVARCHAR},
        {"TextLong", "nvarchar", repeated("Длинный текст ", 400), SQL_WVARCHAR},
    };
    return cases;
}

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const TypeCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string typeStatement(const TypeCase& c)
{
    return std::string("select v from Types where name = '") + c.name + "'";
}

nlohmann::json typeRule(const TypeCase& c)
{
    // A rule with one result set: a column v of the case's type and two rows, the value and then
    // NULL.
    return {{"sql", typeStatement(c)},
            {"results", {{{"columns", {{{"name", "v"}, {"type", c.type}}}}, {"rows", {{c.value}, {nullptr}}}}}}};
}

// The canonical text the loader makes of the scripted value: what the fake would hand out.
std::string scriptedText(const TypeCase& c)
{
    const nlohmann::json script = {{"rules", {typeRule(c)}}};
    // Loads a one-rule script and takes rule 0, result set 0, row 0, field 0; that row holds the
    // non-null value, so the dereference is valid.
    return *sqlscript::loadRules(script.dump(), "case").at(0).answer.results.at(0).rows.at(0).at(0);
}

std::string bigStatement()
{
    // 300 pieces of 30 characters give 9000 characters, about 16.5 KB in UTF-8 and 18 KB in
    // UTF-16.
    return "select N'" + repeated("Пакет больше восьми килобайт; ", 300) + "' as Big";
}

class StandinOdbcTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        files_ = new ScriptTestFiles;
        nlohmann::json rules = nlohmann::json::array();
        for (const auto& c : typeCases())
            rules.push_back(typeRule(c));
        const auto generated = files_->write("generated.json", nlohmann::json{{"rules", rules}}.dump());
        standin_ = new StandinProcess({ZT_TEST_DATA_DIR "/standin_e2e.json", generated});
    }

    static void TearDownTestSuite()
    {
        delete standin_;
        delete files_;
    }

    // Defaults to database master and TDS version 7.4.
    static std::string connectionString(const std::string& database = "master", const std::string& version = "7.4")
    {
        return standin_->odbcConnectionString(database, version);
    }

    // Opens a new connection for each call, so the statement runs in the given database, not in
    // one left over from an earlier use clause.
    static std::vector<OdbcRow> rowsOf(const std::string& statement, const std::string& database = "master")
    {
        OdbcSession session(connectionString(database));
        const SQLRETURN rc = session.execute(statement);
        EXPECT_TRUE(SQL_SUCCEEDED(rc)) << session.diagnosticText();
        return session.fetchAll();
    }

    static ScriptTestFiles* files_;
    static StandinProcess* standin_;
};

ScriptTestFiles* StandinOdbcTest::files_ = nullptr;
StandinProcess* StandinOdbcTest::standin_ = nullptr;

class StandinTypesTest : public StandinOdbcTest,
                         public testing::WithParamInterface<std::tuple<TypeCase, const char*>> {};

TEST_P(StandinTypesTest, ValueAndNullReadBackAsScriptedCanonicalText)
{
    // Each parameter pairs a type case with a TDS version.
    const auto& [c, version] = GetParam();
    OdbcSession session(connectionString("master", version));
    // Exactly SQL_SUCCESS, so a result that carries warnings fails the test.
    ASSERT_EQ(session.execute(typeStatement(c)), SQL_SUCCESS) << session.diagnosticText();
    ASSERT_EQ(session.columnCount(), 1);
    EXPECT_EQ(session.columnName(1), "v");
    EXPECT_EQ(session.columnType(1), c.sqlType);
    const auto rows = session.fetchAll();
    ASSERT_EQ(rows.size(), 2u);
    // rows[0][0] is an optional string; it must equal the text the loader makes of the same
    // scripted value.
    EXPECT_EQ(rows[0][0], scriptedText(c));
    EXPECT_EQ(rows[1][0], std::nullopt);
}

// 19 cases times the two versions 7.4 and 7.3 give 38 tests.
INSTANTIATE_TEST_SUITE_P(Table, StandinTypesTest,
                         testing::Combine(testing::ValuesIn(typeCases()), testing::Values("7.4", "7.3")),
                         [](const auto& info) {
                             std::string version = std::get<1>(info.param);
                             // Test names allow no dot, so "7.4" becomes "74", giving names such
                             // as IntPositive_Tds74.
                             version.erase(version.find('.'), 1);
                             return std::string(std::get<0>(info.param).name) + "_Tds" + version;
                         });

TEST_F(StandinOdbcTest, CyrillicTextTravelsBothWays)
{
    OdbcSession session(connectionString());
    ASSERT_EQ(session.execute("select N'Привет, мир' as Greeting"), SQL_SUCCESS) << session.diagnosticText();
    // The column name and the row come from the scripted rule, not from the alias in the
    // statement.
    EXPECT_EQ(session.columnName(1), "Приветствие");
    EXPECT_EQ(session.fetchAll(), (std::vector<OdbcRow>{{"Здравствуйте, Иван Петрович"}}));
    EXPECT_EQ(standin_->batchTexts().back(), "select N'Привет, мир' as Greeting");
}

TEST_F(StandinOdbcTest, LeadingUseGivesEmptyResultWithInfoThenRows)
{
    OdbcSession session(connectionString());
    // The use clause gives a first result with no columns and an informational message.
    ASSERT_EQ(session.execute("use ContingentF\r\nselect count(*) as Students from dbInfo"), SQL_SUCCESS_WITH_INFO);
    const auto info = session.diagnostics();
    ASSERT_FALSE(info.empty());
    // 01000 is the general warning state that carries the database change message.
    EXPECT_EQ(info[0].state, "01000");
    EXPECT_THAT(info[0].message, HasSubstr("Changed database context to 'ContingentF'."));
    EXPECT_EQ(session.columnCount(), 0);

    ASSERT_TRUE(SQL_SUCCEEDED(session.moreResults())) << session.diagnosticText();
    EXPECT_EQ(session.fetchAll(), (std::vector<OdbcRow>{{"42"}}));
    // After the rows there are no more results.
    EXPECT_EQ(session.moreResults(), SQL_NO_DATA);

    // The connection stays in ContingentF; another connection starts in master.
    ASSERT_EQ(session.execute("select count(*) as Students from dbInfo"), SQL_SUCCESS) << session.diagnosticText();
    EXPECT_EQ(session.fetchAll(), (std::vector<OdbcRow>{{"42"}}));
    // A new connection starts in master, where the same statement is answered with 7.
    EXPECT_EQ(rowsOf("select count(*) as Students from dbInfo"), (std::vector<OdbcRow>{{"7"}}));
    // The database name given in lower case still reaches the ContingentF answer.
    EXPECT_EQ(rowsOf("select count(*) as Students from dbInfo", "contingentf"), (std::vector<OdbcRow>{{"42"}}));
}

TEST_F(StandinOdbcTest, SeveralResultSetsInOrder)
{
    OdbcSession session(connectionString());
    ASSERT_EQ(session.execute("exec BranchReport"), SQL_SUCCESS) << session.diagnosticText();
    // Columns are numbered from 1; column 2 of the first result set is Students.
    EXPECT_EQ(session.columnName(2), "Students");
    EXPECT_EQ(session.fetchAll(), (std::vector<OdbcRow>{{"ЭК-101", "25"}, {"ЮР-202", "18"}}));
    ASSERT_EQ(session.moreResults(), SQL_SUCCESS);
    EXPECT_EQ(session.columnName(1), "Debtor");
    // The second result set has a column but no rows.
    EXPECT_TRUE(session.fetchAll().empty());
    ASSERT_EQ(session.moreResults(), SQL_SUCCESS);
    // The third result set is read with the bigint type.
    EXPECT_EQ(session.columnType(1), SQL_BIGINT);
    EXPECT_EQ(session.fetchAll(), (std::vector<OdbcRow>{{"43"}}));
    EXPECT_EQ(session.moreResults(), SQL_NO_DATA);
}

TEST_F(StandinOdbcTest, BatchLargerThanEightKilobytesArrivesWhole)
{
    const std::string statement = bigStatement();
    // The UTF-8 text alone exceeds 16000 bytes, and its UTF-16 form is larger still.
    ASSERT_GT(statement.size(), 16'000u);  // UTF-16 on the wire: several 4 KB packets
    EXPECT_EQ(rowsOf(statement), (std::vector<OdbcRow>{{"ok"}}));
    EXPECT_EQ(standin_->batchTexts().back(), statement);
}

TEST_F(StandinOdbcTest, RowCountOfUpdate)
{
    OdbcSession session(connectionString());
    ASSERT_TRUE(SQL_SUCCEEDED(session.execute("update Students set Active = 0 where GroupID = 12")))
        << session.diagnosticText();
    EXPECT_EQ(session.columnCount(), 0);
    // An update gives no result columns, only a row count.
    EXPECT_EQ(session.rowCount(), 7);
}

TEST_F(StandinOdbcTest, ServerErrorTextReachesClientAndConnectionStaysUsable)
{
    OdbcSession session(connectionString());
    ASSERT_EQ(session.execute("select * from dbo.Missing"), SQL_ERROR);
    const auto errors = session.diagnostics();
    ASSERT_FALSE(errors.empty());
    // 208 is the native error number of an invalid object name.
    EXPECT_EQ(errors[0].nativeError, 208);
    EXPECT_THAT(errors[0].message, HasSubstr("Invalid object name 'dbo.Missing'."));
    // The failed statement leaves the connection usable for the next one.
    ASSERT_EQ(session.execute("select 1 as One"), SQL_SUCCESS) << session.diagnosticText();
    EXPECT_EQ(session.fetchAll(), (std::vector<OdbcRow>{{"1"}}));
}

TEST_F(StandinOdbcTest, UnscriptedStatementFailsNamingIt)
{
    OdbcSession session(connectionString());
    // The use clause succeeds as the first result; the failure comes with the next one.
    ASSERT_EQ(session.execute("use Stat\r\nselect Nothing from Nowhere\r\n"), SQL_SUCCESS_WITH_INFO);
    // The error comes with the second result, the select.
    ASSERT_EQ(session.moreResults(), SQL_ERROR);
    const std::string text = session.diagnosticText();
    EXPECT_THAT(text, HasSubstr("No scripted answer for: select Nothing from Nowhere (database Stat)"));
}

TEST_F(StandinOdbcTest, QueryTimeoutGivesHyt00AndConnectionStaysUsable)
{
    OdbcSession session(connectionString());
    // The timeout is in seconds, far below the scripted one-minute delay.
    session.setQueryTimeout(1);
    ASSERT_EQ(session.execute("waitfor delay '00:01:00'"), SQL_ERROR);
    const auto errors = session.diagnostics();
    ASSERT_FALSE(errors.empty());
    // HYT00 is the ODBC state for a timeout expiring.
    EXPECT_EQ(errors[0].state, "HYT00") << session.diagnosticText();
    ASSERT_EQ(session.execute("select 2 as One"), SQL_SUCCESS) << session.diagnosticText();
    EXPECT_EQ(session.fetchAll(), (std::vector<OdbcRow>{{"1"}}));
}

// The stalled statement must not hold up another connection, and a cancel from another
// thread must end it without waiting out the scripted minute.
TEST_F(StandinOdbcTest, CancelFromAnotherThreadWhileOtherConnectionsAreServed)
{
    OdbcSession slow(connectionString());
    std::atomic<SQLRETURN> slowResult{SQL_SUCCESS};
    std::atomic<bool> slowDone{false};
    const std::size_t batchesBefore = standin_->batches().size();
    std::thread worker([&] {
        slowResult = slow.execute("waitfor delay '00:01:00'");
        slowDone = true;
    });
    // Wait until the stand-in has the statement (it is then in its scripted delay).
    for (int i = 0; i < 1000 && standin_->batches().size() == batchesBefore; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(standin_->batches().size(), batchesBefore);

    // A second connection is served while the first is still in its delay.
    EXPECT_EQ(rowsOf("select 3 as One"), (std::vector<OdbcRow>{{"1"}}));
    // The slow statement must still be running at this point.
    EXPECT_FALSE(slowDone);

    // Cancel is called from this thread while the worker waits in execute.
    slow.cancel();
    worker.join();
    EXPECT_EQ(slowResult, SQL_ERROR);
    // HY008 is the ODBC state for a cancelled operation.
    EXPECT_EQ(slow.diagnostics().at(0).state, "HY008") << slow.diagnosticText();
    ASSERT_EQ(slow.execute("select 4 as One"), SQL_SUCCESS) << slow.diagnosticText();
    EXPECT_EQ(slow.fetchAll(), (std::vector<OdbcRow>{{"1"}}));
}

TEST_F(StandinOdbcTest, LogRecordsConnectionDatabaseAndExactText)
{
    OdbcSession session(connectionString("Stat"));
    ASSERT_EQ(session.execute("select 5 as One\r\n"), SQL_SUCCESS) << session.diagnosticText();
    ASSERT_EQ(session.execute("use ContingentF select 6 as One"), SQL_SUCCESS_WITH_INFO);
    ASSERT_EQ(session.execute("select 7 as One"), SQL_SUCCESS) << session.diagnosticText();
    ASSERT_EQ(session.execute("use [Branch Archive]\r\nselect 8 as One"), SQL_SUCCESS_WITH_INFO);
    ASSERT_EQ(session.execute("select 9 as One"), SQL_SUCCESS) << session.diagnosticText();
    const auto batches = standin_->batches();
    ASSERT_GE(batches.size(), 5u);
    // The five batches this test sent are the last five in the shared log.
    const auto last = std::vector<LoggedBatch>(batches.end() - 5, batches.end());
    EXPECT_EQ(last[0].text, "select 5 as One\r\n");
    EXPECT_EQ(last[0].database, "Stat");
    // A batch is logged with the database in effect when it arrived, so the use clause in it shows
    // Stat.
    EXPECT_EQ(last[1].database, "Stat");
    // The database set by the previous batch holds for the next one.
    EXPECT_EQ(last[2].database, "ContingentF");
    EXPECT_EQ(last[3].text, "use [Branch Archive]\r\nselect 8 as One");
    // The brackets are not part of the logged database name.
    EXPECT_EQ(last[4].database, "Branch Archive");
    // All five batches came over one connection.
    EXPECT_EQ(last[0].connection, last[4].connection);
}

}  // namespace
}  // namespace zt::test
