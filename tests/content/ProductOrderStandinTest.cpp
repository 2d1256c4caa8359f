// Product orders end to end with the real parts a branch has: the demo's central answers
// served by the TDS stand-in through FreeTDS, a real SQLite LocalBase.mdb holding the
// counter, and a real FTP server (pyftpdlib) as the orders server. Two sends make two
// orders on the server, and the counter in the file advances with them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "localbase/LocalBaseCreator.h"
#include "config/core/LocalBaseConnection.h"
#include "content/core/ProductOrder.h"
#include "platform/curl/CurlFtpClient.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "support/AppFixture.h"
#include "support/RecordingProgress.h"
#include "support/TransferServers.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

using ::testing::Contains;

class ProductOrderStandin : public ::testing::Test, protected AppFixture {
protected:
    ProductOrderStandin()
    {
        useSql(odbc);
        session.centralConnectionString = standin.adoConnectionString("ZarvelToolKit");
        session.filialId = "305";
        settings.showSqlQuery = false;
        settings.ftpPassive = false;  // active mode, as the settings have it by default
        LocalBaseCreator::createFromText("CREATE TABLE Variable (RequestID int NULL);\n"
                                         "INSERT INTO Variable (RequestID) VALUES (0);\n",
                                         folder / "LocalBase.mdb");
        useLocalSql(localBase);
        std::filesystem::create_directories(folder / "exchanger");
    }

    StandinProcess standin{{ZT_DEMO_SQL_DIR}};
    OdbcSqlClient odbc;
    SqliteSqlClient localBase{folder.path()};
    RecordingLogSink log;
    RecordingLogSink localBaseLog;
};

TEST_F(ProductOrderStandin, TwoSendsMakeTwoOrdersOnTheServerAndAdvanceTheCounter)
{
    ProductOrder order(context, log, localBaseLog, [] { return std::make_unique<CurlFtpClient>(); });
    auto server = order.loadServer();
    ASSERT_TRUE(server.has_value()) << ::testing::PrintToString(log.lines()) << standin.diagnostics();
    EXPECT_EQ(server->host, "127.0.0.1");
    EXPECT_EQ(server->login, "filial");
    EXPECT_THAT(standin.batchTexts(), Contains("use ZarvelToolKit\r\nSelect RequestServer, RequestLogin,\tRequestPassword,"
                                               "RequestPort from Info Where NameProgram like 'ZarvelToolKit'"));

    TransferServer ftp("ftp", folder / "exchanger", {}, server->login, server->password);
    server->port = ftp.port();
    RecordingProgress progress;
    EXPECT_EQ(order.send({"405060.zip"}, *server, progress).result, OrderOutcome::Result::Sent)
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(order.send({"405061.zip", "405062.zip"}, *server, progress).result, OrderOutcome::Result::Sent);
    EXPECT_EQ(folder.read("exchanger/Request_305-1.txt"), "405060.zip\r\n");
    EXPECT_EQ(folder.read("exchanger/Request_305-2.txt"), "405061.zip\r\n405062.zip\r\n");
    EXPECT_EQ(localBase.open(LocalBaseConnection::connectionString(folder.path()), ProductOrder::counterStatement()).rows[0][0].text(), "2");
    EXPECT_EQ(order.orderFiles(), (std::vector<std::string>{"Request_305-1.txt", "Request_305-2.txt"}));
}

}  // namespace
}  // namespace zt::test
