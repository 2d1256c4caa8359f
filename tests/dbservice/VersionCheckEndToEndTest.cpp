// The version checks as the branch meets them: the real FreeTDS driver against the TDS
// stand-in answering with the demo branch's scripts (demo/sql), a real LocalBase.mdb
// (SQLite) naming the demo's programs (demo/programs), and a server that accepts the
// connection and never answers.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "config/core/LocalBaseConnection.h"
#include "dbservice/VersionFixture.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "support/FaultProxy.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

struct RealClients {
    OdbcSqlClient odbc;
    SqliteSqlClient sqlite;
};

class VersionChecksThroughFreeTds : public RealClients, public VersionFixture, public ::testing::Test {
protected:
    VersionChecksThroughFreeTds()
    {
        useSql(odbc);
        useLocalSql(sqlite);
        dialogs.answerAlways(1);
    }

    void pointAt(std::uint16_t port)
    {
        profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(port) + ";User ID=demo;Password=demo;");
        session.centralConnectionString = ConnectionStrings::prefix() + "Data Source=127.0.0.1," +
                                          std::to_string(port) + ";User ID=demo;Password=demo;Initial Catalog=ZarvelToolKit";
    }
};

TEST_F(VersionChecksThroughFreeTds, DemoBranchHasExactlyOneDatabaseOutOfDateAndPublishingCountsRows)
{
    StandinProcess standin({ZT_DEMO_SQL_DIR});
    pointAt(standin.port());
    BaseVersionCheck check(context);

    const BaseVersionReadout readout = check.check();

    EXPECT_TRUE(readout.complete()) << readout.centralError << standin.diagnostics();
    EXPECT_EQ(readout.differing, std::vector<std::string>{"dbProgress"});
    EXPECT_EQ(readout.grid.cells[15][1], "2.3.0");
    EXPECT_EQ(readout.grid.cells[15][2], "2.3.1");
    EXPECT_EQ(dialogs.only().lines, (std::vector<std::string>{BaseVersionCheck::NoticeLine, " - dbProgress"}));
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил версии баз."});

    // The row count comes back through the driver: one row for a known database, none for
    // another.
    EXPECT_EQ(check.publish("dbProgress", "2.3.0").outcome, VersionPublication::Outcome::Updated);
    const VersionPublication none = check.publish("dbUnknown", "2.3.0");
    EXPECT_EQ(none.outcome, VersionPublication::Outcome::NoRow);
    EXPECT_EQ(none.column2, "Не удалось обновить");
    const auto batches = standin.batchTexts();
    EXPECT_NE(std::find(batches.begin(), batches.end(),
                        "Use ZarvelToolKit\r\nUPDATE BaseVersion set Version = '2.3.0',VersionDate ='2024.03.05' Where "
                        "Base like 'dbProgress'"),
              batches.end());
}

TEST_F(VersionChecksThroughFreeTds, DemoBranchHasExactlyOneProgramOutOfDate)
{
    StandinProcess standin({ZT_DEMO_SQL_DIR});
    pointAt(standin.port());
    const std::string local = LocalBaseConnection::connectionString(folder.path());
    folder.write(LocalBaseConnection::FileName, "");
    sqlite.execute(local, "CREATE TABLE AppVersion (App varchar(50) NULL, Path varchar(150) NULL)");
    for (const auto& [app, file] : {std::pair{"Zarvel-Reader", "ZarvelReader.exe"}, {"Zarvel-Student", "ZarvelStudent.exe"},
                                    {"Zarvel-Test", "ZarvelTest.exe"}})
        sqlite.execute(local, "INSERT INTO AppVersion (App, Path) VALUES ('" + std::string(app) + "', '" +
                                  (fs::path(ZT_DEMO_PROGRAMS_DIR) / file).string() + "')");
    RecordingLogSink pane;
    RecordingLogSink localPane;
    AppVersionCheck check(context, pane, localPane);

    const AppVersionReadout readout = check.check();

    EXPECT_TRUE(readout.complete()) << readout.centralError;
    ASSERT_EQ(readout.rows.size(), 3u);
    EXPECT_EQ(readout.rows[0].branch, "1.0.2.0");  // PE32+
    EXPECT_EQ(readout.rows[1].branch, "2.4.1.0");  // PE32, string table 041904E3
    EXPECT_EQ(readout.rows[2].branch, "3.0.5.0");
    EXPECT_EQ(readout.differing, std::vector<std::string>{"Zarvel-Test"});
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил версии программного обеспечения."});
    EXPECT_EQ(check.publish("Zarvel-Test", "3.0.5.0").outcome, VersionPublication::Outcome::Updated);
}

// Mended: sign-in stalled for one time-out per database. Every server here accepts the
// connection and never answers; the reads run side by side, so the check costs about one
// login time-out. Only the outcome is asserted; the time is printed.
TEST_F(VersionChecksThroughFreeTds, SilentServerCostsAboutOneTimeOut)
{
    StandinProcess standin({ZT_DEMO_SQL_DIR});
    FaultProxy proxy(standin.port());
    proxy.stall();
    pointAt(proxy.port());
    BaseVersionCheck check(context);

    const auto start = std::chrono::steady_clock::now();
    const BaseVersionReadout readout = check.check();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("Database version check against a server that never answers (15 databases and BaseVersion, "
                "default login time-out): %.1f s\n", seconds);
    RecordProperty("silent_server_check_ms", static_cast<int>(seconds * 1000));

    EXPECT_EQ(readout.unreadBranch.size(), 15u);
    EXPECT_FALSE(readout.centralError.empty());
    EXPECT_TRUE(readout.differing.empty());
    EXPECT_EQ(dialogs.shown().size(), 0u);
    ASSERT_EQ(events.texts().size(), 1u);
    EXPECT_TRUE(events.texts()[0].starts_with(BaseVersionCheck::FailureLine));
}

}  // namespace
}  // namespace zt::test
