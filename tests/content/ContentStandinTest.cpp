// One statement of each window end to end: the demo branch's answers served by the TDS
// stand-in, reached through the real ODBC adapter and FreeTDS driver. The statements that
// reached the server are checked in the stand-in's log, the Cyrillic table and column
// names of the library and the "--" comment lines of the catalogue included.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/core/DcHubAccount.h"
#include "content/core/CalcUploadDC.h"
#include "content/core/ContentStatistics.h"
#include "content/core/Library.h"
#include "platform/Progress.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "support/AppFixture.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Fixture joining the gtest base with AppFixture: context, session, settings, profile and folder
// come from AppFixture, and the members below add the live server process, the real ODBC client, a
// recording log and a progress that never stops.
class ContentStandin : public ::testing::Test, protected AppFixture {
protected:
    // By the time this body runs, the bases and every member are built, so the standin's port is
    // already known.
    ContentStandin()
    {
        useSql(odbc);
        // Every database in the profile points at the standin's loopback port with the demo login,
        // so each module's own connection string reaches the same process.
        profile.setAllDatabases("Data Source=127.0.0.1," + std::to_string(standin.port()) + ";User ID=demo;Password=demo;");
        session.centralConnectionString = standin.adoConnectionString("ZarvelToolKit");
        session.filialId = "305";
        session.filialName = "Кедровский филиал";
        session.userDc = "Kedrovsk305";
        // HOME names the test folder; the upload count test writes its .dc++ log under that folder
        // and expects it to be found there.
        session.varData = {"HOME=" + folder.path().string()};
        settings.showSqlQuery = false;
    }

    // Declared first among the members, so the server is running before odbc and the constructor
    // body need it.
    StandinProcess standin{{ZT_DEMO_SQL_DIR}};
    OdbcSqlClient odbc;
    RecordingLogSink log;
    NullProgress progress;
};

TEST_F(ContentStandin, TheUploadCountInsertsACyrillicNickWithItsQuote)
{
    // One upload line whose nick holds an apostrophe and whose size, 3221225472 (3 × 1073741824),
    // does not fit in a 32-bit int.
    folder.write(".dc++/Logs/Uploads.log",
                 "2015-10-20 09:15: /c/5101.zip передано Кедр'овск (10.0.0.5), 3221225472 (3,00 ГБ), 1 МБ/с, 1 с\r\n");
    CalcUploadDC core(context, log);
    const UploadCount count = core.run();
    // On failure the log lines and the server diagnostics are printed together to show where the
    // count stopped.
    ASSERT_TRUE(count.sent) << ::testing::PrintToString(log.lines()) << standin.diagnostics();
    // The expected text has the apostrophe doubled inside the literal, a blank after the nick, and
    // CRLF line ends exactly as the server received them.
    EXPECT_THAT(standin.batchTexts(), Contains("INSERT INTO TrafficDC\r\n"
                                               "                      (UploadFilialID, TransferByte, DownLoadUserDC)\r\n"
                                               "VALUES     (305, 3221225472,'Кедр''овск ')"));
}

TEST_F(ContentStandin, TheHubSummarySumsTheCentralTrafficTable)
{
    RecordingLogSink settingsLog;
    DcHubAccount account(context, settingsLog);
    const HubTrafficSummary sums = account.summary();
    EXPECT_EQ(sums.sent, 734003200 + 157286400);
    // The received sum takes in a row whose nick has a trailing blank, so the match on the nick
    // must tolerate that blank.
    EXPECT_EQ(sums.received, 52428800 + 1048576) << "the nick stored with a trailing blank counts";
    // ElementsAre also proves the summary sends one batch only: the use line and the select
    // together.
    EXPECT_THAT(standin.batchTexts(), ElementsAre("use ZarvelToolKit\r\nSELECT * From TrafficDC"));
}

TEST_F(ContentStandin, TheCatalogueKeepsItsCommentLinesAndIsAnsweredWhole)
{
    ContentStatistics core(context, log, progress);
    // The kinds are passed out of order, and the test expects the statement built from this same
    // list verbatim.
    const std::vector<std::string> inUse{"4", "1", "5", "3"};
    const std::vector<CatalogueProduct> products = core.catalogue(inUse);
    EXPECT_THAT(standin.batchTexts(), ElementsAre(ContentStatistics::catalogueStatement(inUse)));
    ASSERT_EQ(products.size(), 6u) << standin.diagnostics();
    // CatalogueProduct holds TPID, kind, code, size; the select returns them as TPID, TPCode,
    // FileSize, TPKindID.
    EXPECT_EQ(products.front(), (CatalogueProduct{"5101", "1", "ЭКО01-01", "1048576"}));
}

TEST_F(ContentStandin, TheLibrarysCyrillicTablesAnswerTheOrderList)
{
    Library library(context, log, progress);
    const auto orders = library.orders();
    ASSERT_TRUE(orders) << standin.diagnostics();
    EXPECT_THAT(*orders, ElementsAre(LibraryOrder{"301", "Экономическая теория. Учебник"},
                                     LibraryOrder{"302", "Высшая математика. Сборник задач"},
                                     LibraryOrder{"305", "Информатика. Практикум"}));
    // batches() carries the database of each batch as well as its text, which the last check uses.
    const auto batches = standin.batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches.front().text, Library::orderListStatement());
    // The order list is sent to the Library database, not the central one.
    EXPECT_EQ(batches.front().database, "Library");
}

}  // namespace
}  // namespace zt::test
