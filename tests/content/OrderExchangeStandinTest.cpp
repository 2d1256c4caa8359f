// The demo branch's order exchange end to end: the central answers of demo/sql served by
// the TDS stand-in through the real ODBC adapter and FreeTDS driver, and a real FTP
// exchanger holding a copy of demo/exchanger. The demo's products travel both ways.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "content/RecordingOrderView.h"
#include "content/core/OrderExchange.h"
#include "platform/curl/CurlFtpClient.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "support/AppFixture.h"
#include "support/RecordingLogSink.h"
#include "support/TransferServers.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using ::testing::Contains;

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty string, so a
// missing file compares unequal to a real product.
std::string bytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The demo's answers, with the exchanger's port of this test answered first.
std::filesystem::path portScript(const TempFolder& folder, int port)
{
    // One rule matches the two-statement settings batch and answers a single row of five nvarchar
    // columns, so the port is written as text. The folder value "Exchange" is where the exchanger
    // keeps its files.
    const std::string json =
        R"({"rules": [{"sql": ["use ZarvelToolKit", "Select FTPTemp, FTPLogin,\tFTPPassword,FTPFolder,FTPPort from Info Where NameProgram like 'ZarvelToolKit'"],)"
        R"( "results": [{"columns": [{"name": "FTPTemp", "type": "nvarchar"}, {"name": "FTPLogin", "type": "nvarchar"}, {"name": "FTPPassword", "type": "nvarchar"}, {"name": "FTPFolder", "type": "nvarchar"}, {"name": "FTPPort", "type": "nvarchar"}],)"
        R"( "rows": [["127.0.0.1", "filial", "demo", "Exchange", ")" +
        std::to_string(port) + R"("]]}]}]})";
    // Written under scripts/ in the temp folder and passed before the demo's SQL folder, so this
    // rule is the one that answers the settings query.
    return folder.write("scripts/exchanger-port.json", json);
}

class OrderExchangeStandin : public ::testing::Test, protected AppFixture {
protected:
    OrderExchangeStandin()
    {
        // The Download folder must exist; otherwise the run ends before any FTP work.
        std::filesystem::create_directories(folder / "Content");
        std::filesystem::create_directories(folder / "Download");
        std::filesystem::copy_file(std::filesystem::path(ZT_DEMO_DIR) / "orders/5108.zip", folder / "Content/5108.zip");
        // An empty 5102.zip in Content is enough for the run to find the file locally and drop the
        // order for it, as the log check below shows.
        folder.write("Content/5102.zip", "");
        useSql(odbc);
        session.centralConnectionString = standin.adoConnectionString("ZarvelToolKit");
        // Branch 305 is the FilialID that the upload's status UPDATE expects below.
        session.filialId = "305";
    }

    // The exchanger's root: a copy of the demo's, as scripts/run.sh makes it.
    static std::filesystem::path demoExchanger(const TempFolder& folder)
    {
        std::filesystem::copy(std::filesystem::path(ZT_DEMO_DIR) / "exchanger", folder / "exchanger",
                              std::filesystem::copy_options::recursive);
        return folder / "exchanger";
    }

    // Declared before standin, because portScript needs this server's port when standin is built.
    // The folder comes from the AppFixture base, which is constructed before any member.
    TransferServer exchanger{"ftp", demoExchanger(folder), {}, "filial", "demo"};
    StandinProcess standin{{portScript(folder, exchanger.port()), ZT_DEMO_DIR "/sql"}};
    OdbcSqlClient odbc;
    RecordingLogSink log;
    RecordingOrderView view;
};

TEST_F(OrderExchangeStandin, TheDemoBranchFetchesItsOrderAndGivesAwayWhatAnotherBranchOrdered)
{
    OrderExchange exchange(context, log, [] { return std::make_unique<CurlFtpClient>(); },
                           [](const std::string&, int) { return true; });
    OrderRunOptions options;
    options.contentFolders = {(folder / "Content").string()};
    options.downloadFolder = (folder / "Download").string();
    options.passive = true;
    const OrderRunOutcome outcome = exchange.run(options, view);
    ASSERT_TRUE(outcome.completed) << ::testing::PrintToString(log.lines()) << standin.diagnostics();
    EXPECT_EQ(outcome.downloaded, 1);
    // The one download is 5201.zip, byte for byte the demo exchanger's copy. After the download it
    // is removed from this test's exchanger.
    EXPECT_EQ(bytesOf(folder / "Download/5201.zip"), bytesOf(std::filesystem::path(ZT_DEMO_DIR) / "exchanger/Exchange/5201.zip"));
    EXPECT_EQ(bytesOf(folder / "exchanger/Exchange/5108.zip"), bytesOf(folder / "Content/5108.zip"));
    EXPECT_FALSE(std::filesystem::exists(folder / "exchanger/Exchange/5201.zip"));
    EXPECT_EQ(view.cellsOf("5300.zip"), (std::vector<std::string>{"5300.zip", "Качают", "1", "Нет"}));
    EXPECT_EQ(view.cellsOf("5102.zip")[3], "Нет");
    EXPECT_TRUE(log.contains("5102.zip уже найден в нашем контенте. Удаляем запрос..."));
    const auto batches = standin.batchTexts();
    // Batches arrive prefixed with "use ZarvelToolKit\r\n". Branch 412 is credited with one point,
    // starting from zero when its rating is NULL.
    EXPECT_THAT(batches, Contains("use ZarvelToolKit\r\nUpdate Filial Set ZipRating = ISNULL(ZipRating,0)+1 Where FilialID = 412"));
    EXPECT_THAT(batches, Contains("use ZarvelToolKit\r\nUpdate ZIP Set ZipStatusID = 4 Where (ZIPFile = '5108.zip') and "
                                  "(FilialID =  305) and (ZipStatusID = 2)"));
    EXPECT_EQ(log.lines().back(), "Готово!");
}

}  // namespace
}  // namespace zt::test
