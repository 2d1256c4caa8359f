// The ODBC adapter end to end: zt::SqlClient -> unixODBC -> FreeTDS -> tds-standin, all
// real, with the scripted answers the demo and the core tests use.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace zt {
namespace {

using test::StandinProcess;
using testing::HasSubstr;

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// 200 copies of a 33-character phrase give 6600 characters, past the 4000 of nvarchar(4000).
const std::string kLongText = repeated("Длинный текст для nvarchar(max). ", 200);

// Scripts shared with the stand-in's own tests, and one rule written here for a text
// longer than nvarchar(4000).
class OdbcEndToEndTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        extraScript_ = std::filesystem::temp_directory_path() / ("odbc-e2e-" + std::to_string(::getpid()) + ".json");
        // One rule: "select Note from Notes" answers a single nvarchar column "Note" with two
        // rows, kLongText and NULL.
        const nlohmann::json extra = {
            {"rules",
             {{{"sql", "select Note from Notes"},
               {"results", {{{"columns", {{{"name", "Note"}, {"type", "nvarchar"}}}}, {"rows", {{kLongText}, {nullptr}}}}}}}}}};
        std::ofstream(extraScript_) << extra.dump();
        standin_ = new StandinProcess(
            {ZT_TEST_DATA_DIR "/agreement.json", ZT_TEST_DATA_DIR "/standin_e2e.json", extraScript_});
    }

    static void TearDownTestSuite()
    {
        delete standin_;
        std::filesystem::remove(extraScript_);
    }

    static std::string connection(const std::string& database = "master")
    {
        return standin_->adoConnectionString(database);
    }

    static StandinProcess* standin_;
    static std::filesystem::path extraScript_;
};

StandinProcess* OdbcEndToEndTest::standin_ = nullptr;
std::filesystem::path OdbcEndToEndTest::extraScript_;

SqlValue v(const char* text)
{
    return SqlValue(text);
}

const SqlValue null = SqlValue::null();

struct StatementCase {
    const char* name;
    std::string statement;
    std::string database = "master";
    std::vector<std::string> columns = {};
    std::vector<SqlRow> rows = {};
    // -1 is the default for queries; the update case expects the 7 rows its script reports.
    std::int64_t rowCount = -1;  // what execute() returns
    std::string error = {};      // a fragment of the SqlError text; empty when the statement succeeds
};

// Google Test prints a failing parameter through this, so only the case name appears in messages.
void PrintTo(const StatementCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<StatementCase>& statementCases()
{
    // Built once on first use. Each case sends one batch. Cases with an error fragment expect both
    // open and execute to throw, and the others give columns, rows and execute's count. The cases
    // cover "use" clauses in the text, the database given as the connection's catalogue, only the
    // first of several result sets, and a 9000-character literal.
    static const std::vector<StatementCase> cases{
        {.name = "EveryTypeWithAndWithoutNull",
         .statement = "use ContingentF\r\nselect StudentID, FIO, Rating, Birth, Active, Points\r\nfrom Students\r\n"
                      "order by StudentID",
         .columns = {"StudentID", "FIO", "Rating", "Birth", "Active", "Points"},
         .rows = {{v("1042"), v("Петров Пётр"), v("4.75"), v("2001-09-01 00:00:00"), v("1"), v("12345678901")},
                  {v("1043"), v("O'Brien"), v("0.1"), v("1999-12-31 23:59:59.123"), v("0"), v("-1")},
                  {v("1044"), null, null, null, null, null}}},
        {.name = "LongTextAndNull",
         .statement = "select Note from Notes",
         .columns = {"Note"},
         .rows = {{SqlValue(kLongText)}, {null}}},
        {.name = "UseClauseResultIsSkipped",
         .statement = "use ContingentF\r\nselect count(*) as Students from dbInfo",
         .columns = {"Students"},
         .rows = {{v("42")}}},
        {.name = "InitialCatalogIsTheDatabase",
         .statement = "select count(*) as Students from dbInfo",
         .database = "ContingentF",
         .columns = {"Students"},
         .rows = {{v("42")}}},
        {.name = "OtherDatabase",
         .statement = "select count(*) as Students from dbInfo",
         .columns = {"Students"},
         .rows = {{v("7")}}},
        {.name = "CyrillicBothWays",
         .statement = "select N'Привет, мир' as Greeting",
         .columns = {"Приветствие"},
         .rows = {{v("Здравствуйте, Иван Петрович")}}},
        {.name = "FirstOfSeveralResultSets",
         .statement = "exec BranchReport",
         .columns = {"GroupName", "Students"},
         .rows = {{v("ЭК-101"), v("25")}, {v("ЮР-202"), v("18")}}},
        {.name = "BatchOverEightKilobytes",
         .statement = "select N'" + repeated("Пакет больше восьми килобайт; ", 300) + "' as Big",
         .columns = {"Big"},
         .rows = {{v("ok")}}},
        {.name = "RowCountOfUpdate", .statement = "update Students set Active = 0 where GroupID = 12", .rowCount = 7},
        {.name = "ServerError",
         .statement = "select * from dbo.Missing",
         .error = "Invalid object name 'dbo.Missing'."},
        {.name = "UnscriptedStatement",
         .statement = "select Nothing from Nowhere",
         .error = "No scripted answer for: select Nothing from Nowhere"},
        {.name = "ErrorAfterUseClause",
         .statement = "use Stat\r\nselect Nothing from Nowhere",
         .error = "No scripted answer for: select Nothing from Nowhere (database Stat)"},
    };
    return cases;
}

class OdbcStatementTest : public OdbcEndToEndTest, public testing::WithParamInterface<StatementCase> {};

TEST_P(OdbcStatementTest, AnswersAsScripted)
{
    // For error cases both entry points must throw a SqlError containing the fragment, and nothing
    // else is checked.
    const auto& c = GetParam();
    OdbcSqlClient sql;
    if (!c.error.empty()) {
        EXPECT_THAT([&] { sql.open(connection(c.database), c.statement); },
                    testing::ThrowsMessage<SqlError>(HasSubstr(c.error)));
        EXPECT_THAT([&] { sql.execute(connection(c.database), c.statement); },
                    testing::ThrowsMessage<SqlError>(HasSubstr(c.error)));
        return;
    }
    const SqlResult result = sql.open(connection(c.database), c.statement);
    EXPECT_EQ(result.columns, c.columns);
    EXPECT_EQ(result.rows, c.rows);
    EXPECT_EQ(sql.execute(connection(c.database), c.statement), c.rowCount);
    EXPECT_EQ(standin_->batchTexts().back(), c.statement) << "the text reaches the server unchanged";
    // Error cases returned above, so here c.error is empty and the last batch must be marked as
    // answered.
    EXPECT_EQ(standin_->batches().back().unanswered, c.error.starts_with("No scripted answer"))
        << "the stand-in's log marks exactly the statements it had no answer for";
}

// The case name becomes the test name's suffix, so it must contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, OdbcStatementTest, testing::ValuesIn(statementCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// An error must not drop the connection: the next statement to the same string runs on it. Another
// database gets a connection of its own.
TEST_F(OdbcEndToEndTest, ConnectionIsReusedAndStaysUsableAfterAnError)
{
    OdbcSqlClient sql;
    EXPECT_THROW(sql.open(connection(), "select * from dbo.Missing"), SqlError);
    EXPECT_EQ(sql.open(connection(), "select 8 as One").rows, (std::vector<SqlRow>{{v("1")}}));
    EXPECT_EQ(sql.open(connection("ContingentF"), "select 9 as One").rows, (std::vector<SqlRow>{{v("1")}}));
    const auto batches = standin_->batches();
    ASSERT_GE(batches.size(), 3u);
    // These three calls sent the last three batches, in this order.
    const auto& error = batches[batches.size() - 3];
    const auto& same = batches[batches.size() - 2];
    const auto& other = batches[batches.size() - 1];
    EXPECT_EQ(error.connection, same.connection);
    EXPECT_NE(same.connection, other.connection);
    EXPECT_EQ(other.database, "ContingentF");
}

TEST_F(OdbcEndToEndTest, TimeoutCancelsTheStatementAndTheConnectionStaysUsable)
{
    OdbcSqlClient sql;
    SqlOptions options;
    // One second against a one-minute wait, so the client's timeout, not the server, ends the
    // statement.
    options.timeout = std::chrono::seconds(1);
    EXPECT_THROW(sql.execute(connection(), "waitfor delay '00:01:00'", options), SqlCancelled);
    EXPECT_EQ(sql.open(connection(), "select 10 as One").rows, (std::vector<SqlRow>{{v("1")}}));
    const auto batches = standin_->batches();
    ASSERT_GE(batches.size(), 2u);
    EXPECT_EQ(batches[batches.size() - 2].text, "waitfor delay '00:01:00'");
    // The statement after the cancel runs on the same connection as the cancelled one.
    EXPECT_EQ(batches[batches.size() - 2].connection, batches.back().connection);
}

TEST_F(OdbcEndToEndTest, CancelFromAnotherThreadStopsTheLongStatement)
{
    OdbcSqlClient sql;
    std::atomic<bool> cancelled{false};
    const std::size_t batchesBefore = standin_->batches().size();
    std::thread worker([&] {
        try {
            sql.execute(connection(), "waitfor delay '00:01:00'");
        } catch (const SqlCancelled&) {
            cancelled = true;
        }
    });
    for (int i = 0; i < 1000 && standin_->batches().size() == batchesBefore; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(standin_->batches().size(), batchesBefore);

    // Another connection string is served meanwhile.
    EXPECT_EQ(sql.open(connection("Stat"), "select 11 as One").rows, (std::vector<SqlRow>{{v("1")}}));

    sql.cancel();
    // join waits until the worker has caught SqlCancelled, so the flag read next is final.
    worker.join();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(sql.open(connection(), "select 12 as One").rows, (std::vector<SqlRow>{{v("1")}}));
}

// The stand-in keeps no data, so what is checked here is the driver's side of a
// transaction: the statements in order, the transaction requests around them, the first
// failure ending the run, and the connection back in autocommit afterwards.
std::size_t transactionRequests(const std::string& diagnostics)
{
    // Each search starts one past the last match, so every occurrence is counted once.
    std::size_t count = 0;
    for (auto at = diagnostics.find("transaction manager request"); at != std::string::npos;
         at = diagnostics.find("transaction manager request", at + 1))
        ++count;
    return count;
}

TEST_F(OdbcEndToEndTest, TransactionSendsItsStatementsBetweenTransactionRequests)
{
    OdbcSqlClient sql;
    const std::string update = "update Students set Active = 0 where GroupID = 12";
    const std::size_t batchesBefore = standin_->batches().size();
    const std::size_t requestsBefore = transactionRequests(standin_->diagnostics());

    sql.executeInTransaction(connection("Stat"), {update, "select 10 as One"});

    const auto texts = standin_->batchTexts();
    // Only the batches sent since this test started are compared, in order.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(batchesBefore), texts.end()),
              (std::vector<std::string>{update, "select 10 as One"}));
    EXPECT_GE(transactionRequests(standin_->diagnostics()), requestsBefore + 2) << "begin and commit";
}

TEST_F(OdbcEndToEndTest, FailingStatementEndsTheTransactionAndTheConnectionGoesOn)
{
    OdbcSqlClient sql;
    const std::string update = "update Students set Active = 0 where GroupID = 12";
    const std::size_t batchesBefore = standin_->batches().size();
    const std::size_t requestsBefore = transactionRequests(standin_->diagnostics());

    try {
        // The third statement must never be sent: the failure of the second ends the run.
        sql.executeInTransaction(connection("Stat"), {update, "select * from dbo.Missing", "select 10 as One"});
        FAIL() << "the failing statement did not end the transaction";
    } catch (const SqlError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Invalid object name 'dbo.Missing'."));
    }
    auto texts = standin_->batchTexts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<long>(batchesBefore), texts.end()),
              (std::vector<std::string>{update, "select * from dbo.Missing"}));
    EXPECT_GE(transactionRequests(standin_->diagnostics()), requestsBefore + 2) << "begin and rollback";

    // After the rollback the same connection string still takes a plain update, and it returns the
    // scripted 7.
    EXPECT_EQ(sql.execute(connection("Stat"), update), 7);
    texts = standin_->batchTexts();
    EXPECT_EQ(texts.back(), update);
}

// A port on 127.0.0.1 where nothing listens: bound, then closed again.
std::uint16_t closedPort()
{
    // Binding port 0 lets the kernel pick a free loopback port. Closing the socket right after
    // leaves that port with nothing listening.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

TEST(OdbcClosedPortTest, ConnectionFailureIsAClearSqlError)
{
    // The five-second login timeout bounds how long the refused connect can take.
    OdbcSqlClient sql({.loginTimeout = std::chrono::seconds(5)});
    // FreeTDS takes the port after a comma in the data source.
    const std::string nowhere = "Provider=SQLOLEDB.1;User ID=u;Password=p;Initial Catalog=master;Data Source=127.0.0.1," +
                                std::to_string(closedPort());
    try {
        sql.open(nowhere, "select 1 as One");
        FAIL() << "connected to a closed port";
    } catch (const SqlCancelled& error) {
        FAIL() << "a refused connection is not a cancel: " << error.what();
    } catch (const SqlError& error) {
        const std::string message = error.what();
        EXPECT_FALSE(message.empty());
        // The connection string's password must not be echoed in the error text.
        EXPECT_THAT(message, testing::Not(HasSubstr("Password=p"))) << "no password in messages";
    }
}

}  // namespace
}  // namespace zt
