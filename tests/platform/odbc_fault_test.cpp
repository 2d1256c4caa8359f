// The ODBC adapter against a server that misbehaves: the real FreeTDS driver reaches the TDS
// stand-in through the TCP fault proxy, which loses replies and stalls mid-result.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

#include "platform/odbc/OdbcSqlClient.h"
#include "support/FaultProxy.h"
#include "tdsstandin/StandinProcess.h"

namespace zt {
namespace {

using namespace std::chrono_literals;
using test::FaultProxy;
using test::StandinProcess;
using testing::HasSubstr;

// The one-row, one-value result that every probe query below is expected to return, whatever
// number the query selects.
const std::vector<SqlRow> kOne{{SqlValue("1")}};

std::string adoString(std::uint16_t port, const std::string& database, const std::string& user = "u",
                      const std::string& password = "p")
{
    return "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=" + user + ";Password=" + password +
           ";Initial Catalog=" + database + ";Data Source=127.0.0.1," + std::to_string(port);
}

// How a call ended: "done", "cancelled: <text>" or "error: <text>".
std::string outcomeOf(const std::function<void()>& call)
{
    // SqlCancelled is caught before SqlError, so a cancellation is reported as cancelled even if
    // it is also an SqlError. Any other exception passes through and fails the test.
    try {
        call();
        return "done";
    } catch (const SqlCancelled& error) {
        return std::string("cancelled: ") + error.what();
    } catch (const SqlError& error) {
        return std::string("error: ") + error.what();
    }
}

// The shared end-to-end scripts, a statement that writes, and a result long enough to be
// cut in the middle.
class OdbcServerFaultTest : public testing::Test {
protected:
    // Starts one server for the whole suite from three scripts. The third is written here: any
    // insert into EventLog reports one row changed, and "select Line from Journal" returns 500
    // long Cyrillic rows. That result is far longer than one packet, so a stall can land in its
    // middle.
    static void SetUpTestSuite()
    {
        // The process id in the file name keeps concurrent runs of this binary from overwriting
        // each other's script.
        extraScript_ =
            std::filesystem::temp_directory_path() / ("odbc-fault-" + std::to_string(::getpid()) + ".json");
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 0; i < 500; ++i)
            rows.push_back({"Строка журнала номер " + std::to_string(i) + ", достаточно длинная для нескольких пакетов"});
        const nlohmann::json extra = {
            {"rules",
             {{{"regex", "insert into EventLog \\(Message\\) values \\(N'.*'\\)"}, {"rowcount", 1}},
              {{"sql", "select Line from Journal"},
               {"results", {{{"columns", {{{"name", "Line"}, {"type", "nvarchar"}}}}, {"rows", rows}}}}}}}};
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the server reads it.
        std::ofstream(extraScript_) << extra.dump();
        standin_ = new StandinProcess(
            {ZT_TEST_DATA_DIR "/agreement.json", ZT_TEST_DATA_DIR "/standin_e2e.json", extraScript_});
    }

    static void TearDownTestSuite()
    {
        delete standin_;
        std::filesystem::remove(extraScript_);
    }

    // Counts how many received batches match the text exactly. The server is shared across the
    // suite, so each test builds a statement text unique to itself; otherwise the counts of
    // different tests would add up.
    static std::size_t timesReceived(const std::string& text)
    {
        const auto texts = standin_->batchTexts();
        return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
    }

    static StandinProcess* standin_;
    static std::filesystem::path extraScript_;
};

StandinProcess* OdbcServerFaultTest::standin_ = nullptr;
std::filesystem::path OdbcServerFaultTest::extraScript_;

// The name is used three ways: in the printed parameter, in the generated test name, and inside
// the inserted text, which keeps each case's statement distinct.
struct LostReplyCase {
    const char* name;
    std::function<void(FaultProxy&)> loseTheNextReply;
};

// Lets gtest print a case by its name instead of dumping the bytes of the std::function.
void PrintTo(const LostReplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class OdbcLostReplyTest : public OdbcServerFaultTest, public testing::WithParamInterface<LostReplyCase> {};

TEST_P(OdbcLostReplyTest, StatementIsSentOnceAndTheCallerIsToldItMayHaveRun)
{
    FaultProxy proxy(standin_->port());
    OdbcSqlClient sql;
    const std::string through = adoString(proxy.port(), "master");
    // The first call logs in through the proxy before any fault is armed, so the lost reply
    // belongs to the insert and not to the login.
    ASSERT_EQ(sql.open(through, "select 40 as One").rows, kOne) << "the kept connection is up";

    const std::string insert =
        std::string("insert into EventLog (Message) values (N'Резервная копия создана: ") + GetParam().name + "')";
    GetParam().loseTheNextReply(proxy);
    const std::string outcome = outcomeOf([&] { sql.execute(through, insert); });

    EXPECT_THAT(outcome, testing::StartsWith("error: "));
    EXPECT_THAT(outcome, HasSubstr("not sent again"));
    EXPECT_THAT(outcome, HasSubstr("may or may not have taken effect"));
    EXPECT_EQ(proxy.faultsFired(), 1);
    // Exactly once shows the client did not resend the insert after losing its reply.
    EXPECT_EQ(timesReceived(insert), 1u) << "the server must see the statement exactly once";

    // The lost connection is gone; the next call opens a new one.
    EXPECT_EQ(sql.open(through, "select 41 as One").rows, kOne);
    // Two accepted connections: the one whose reply was lost and the fresh one opened by the call
    // above.
    EXPECT_EQ(proxy.connectionsAccepted(), 2);
    EXPECT_EQ(timesReceived(insert), 1u);
}

// Two ways to lose the insert's reply: drop it and close the connection, or cut after zero bytes
// with a reset.
INSTANTIATE_TEST_SUITE_P(
    Faults, OdbcLostReplyTest,
    testing::Values(LostReplyCase{"ReplyDroppedThenClosed", [](FaultProxy& proxy) { proxy.dropNextReply(); }},
                    LostReplyCase{"ReplyDroppedThenReset",
                                  [](FaultProxy& proxy) { proxy.cutAfter(0, FaultProxy::Close::Reset); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A transaction talks in three steps: begin, the statement, commit. Whichever reply is lost,
// nothing is sent again; once the statement was sent the caller hears that it may have run.
TEST_F(OdbcServerFaultTest, TransactionWithALostReplyIsNotRepeated)
{
    // repliesPassed is how many replies get through before one is dropped. With 0, begin's reply
    // is lost and the insert is never sent, so timesSent is 0; the empty told text matches any
    // message. With 1, the statement's reply is lost. With 2, commit's reply is lost; the insert
    // was sent once in both of these cases.
    struct Case {
        int repliesPassed;
        std::size_t timesSent;
        const char* told;
    };
    for (const Case c : {Case{0, 0, ""}, Case{1, 1, "may or may not have taken effect"},
                         Case{2, 1, "may or may not have taken effect"}}) {
        // A fresh proxy and client for each case, so faultsFired and connection counts start from
        // zero.
        FaultProxy proxy(standin_->port());
        OdbcSqlClient sql;
        const std::string through = adoString(proxy.port(), "master");
        ASSERT_EQ(sql.open(through, "select 42 as One").rows, kOne);
        const std::string insert = "insert into EventLog (Message) values (N'Восстановление базы, шаг " +
                                   std::to_string(c.repliesPassed) + "')";
        proxy.dropReplyAfter(c.repliesPassed);
        const std::string outcome = outcomeOf([&] { sql.executeInTransaction(through, {insert}); });
        EXPECT_THAT(outcome, testing::StartsWith("error: ")) << c.repliesPassed;
        EXPECT_THAT(outcome, HasSubstr(c.told)) << c.repliesPassed;
        EXPECT_EQ(proxy.faultsFired(), 1) << c.repliesPassed;
        EXPECT_EQ(timesReceived(insert), c.timesSent) << c.repliesPassed;
        EXPECT_EQ(sql.open(through, "select 43 as One").rows, kOne) << "a new connection serves the next call";
    }
}

TEST_F(OdbcServerFaultTest, StopReturnsPromptlyWhenTheServerStallsMidResult)
{
    FaultProxy proxy(standin_->port());
    OdbcSqlClient sql;  // the default statement time-out: 300 s
    const std::string through = adoString(proxy.port(), "master");
    ASSERT_EQ(sql.open(through, "select 43 as One").rows, kOne) << "logged in before the stall";

    // Arms the proxy to stall partway into the next reply, here the long Journal result.
    proxy.stallAfter(500);
    // Runs the query on another thread because it will block once the proxy stalls.
    auto stuck = std::async(std::launch::async, [&] { return outcomeOf([&] { sql.open(through, "select Line from Journal"); }); });
    ASSERT_TRUE(proxy.waitForFault(60s)) << "the result never started";
    // If the query finished within 200 ms, the stall did not hold it, and the cancel below would
    // prove nothing.
    ASSERT_EQ(stuck.wait_for(200ms), std::future_status::timeout) << "the statement should be stuck now";

    // Other connection strings are served while it is stuck.
    EXPECT_EQ(sql.open(adoString(standin_->port(), "Stat"), "select 44 as One").rows, kOne);

    sql.cancel();
    // Generous against a loaded machine, far below the 300 s time-out the call would wait out.
    const bool returned = stuck.wait_for(15s) == std::future_status::ready;
    EXPECT_TRUE(returned) << "Stop waited for the silent server";
    // Resumes the traffic so a driver thread still reading can finish, rather than leaving it
    // blocked on the silent socket.
    proxy.pass();  // lets a driver that is still waiting see the rest
    EXPECT_THAT(stuck.get(), testing::StartsWith("cancelled: "));

    // The stuck connection is never used again: the next call on the string opens another.
    const int before = proxy.connectionsAccepted();
    // The cancelled connection is dropped, so this call must open exactly one new connection
    // through the proxy.
    EXPECT_EQ(sql.open(through, "select 45 as One").rows, kOne);
    EXPECT_EQ(proxy.connectionsAccepted(), before + 1);
}

TEST_F(OdbcServerFaultTest, SlowStatementDoesNotHoldUpTheSameConnectionString)
{
    OdbcSqlClient sql;
    const std::string direct = adoString(standin_->port(), "ContingentF");
    const std::size_t before = standin_->batches().size();
    // A one-minute wait sent straight to the server on the same connection string as the quick
    // query below.
    auto slow = std::async(std::launch::async,
                           [&] { return outcomeOf([&] { sql.execute(direct, "waitfor delay '00:01:00'"); }); });
    // Polls up to 3000 × 10 ms, about 30 s, until the server has logged the slow batch. This
    // ensures the quick query is issued only while the slow one is running.
    for (int i = 0; i < 3000 && standin_->batches().size() == before; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_GT(standin_->batches().size(), before) << "the slow statement never reached the server";

    EXPECT_EQ(sql.open(direct, "select 46 as One").rows, kOne);
    EXPECT_EQ(slow.wait_for(0s), std::future_status::timeout) << "the quick statement waited for the slow one";

    // Cancelling ends the slow call as cancelled rather than waiting out its minute.
    sql.cancel();
    EXPECT_THAT(slow.get(), testing::StartsWith("cancelled: "));
}

// The stand-in accepts only the expected login, compared after it decoded LOGIN7.
TEST(OdbcCyrillicLoginTest, UserPasswordAndDatabaseArriveIntact)
{
    // Credentials and database name in Cyrillic, with ё, Ё and №. The server is started to accept
    // only this user and password.
    const std::string user = "Администратор_филиала";
    const std::string password = "Пароль-ёЁ№1";
    const std::string database = "КонтингентФ";
    StandinProcess standin({ZT_TEST_DATA_DIR "/agreement.json", ZT_TEST_DATA_DIR "/standin_e2e.json"},
                           {"--user", user, "--password", password});
    OdbcSqlClient sql;

    EXPECT_EQ(sql.open(adoString(standin.port(), database, user, password), "select 47 as One").rows, kOne);
    ASSERT_FALSE(standin.batches().empty());
    // The database the server recorded for the last batch must equal the one sent in the
    // connection string.
    EXPECT_EQ(standin.batches().back().database, database);
    EXPECT_THAT(standin.diagnostics(), HasSubstr("login of '" + user + "'"));

    const std::string refused =
        outcomeOf([&] { sql.open(adoString(standin.port(), database, user, "Пароль-ёЁ№2"), "select 48 as One"); });
    EXPECT_THAT(refused, HasSubstr("Login failed for user '" + user + "'.")) << "the check is real";
}

}  // namespace
}  // namespace zt
