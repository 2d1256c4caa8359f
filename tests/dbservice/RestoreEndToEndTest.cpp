// An installation as a user meets it: archives unpacked by the real 7z, copied to the
// server's folder, and every statement sent through the real FreeTDS driver to the TDS
// stand-in, which verifies the copies on disk and writes the safety backups there.

#include <gtest/gtest.h>

#include <memory>

#include "dbservice/RestoreFixture.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

struct RealServerClient {
    OdbcSqlClient odbc;
};

class RestoreThroughFreeTds : public RealServerClient, public RestoreFixture, public ::testing::Test {
protected:
    RestoreThroughFreeTds() : RestoreFixture(&odbc) {}

    void startServer()
    {
        const auto script = folder.write("restore-script.json", serverScript());
        standin = std::make_unique<StandinProcess>(
            std::vector<fs::path>{script},
            std::vector<std::string>{"--disk-map", std::string(ServerCopyFolder) + "=" + copies().string()});
    }

    RestoreRequest request()
    {
        auto r = remoteRequest(true);
        r.login = {"127.0.0.1," + std::to_string(standin->port()), "sa", "secret"};
        r.chosen[1] = "dbCatalog_2026.zip";
        r.chosen[4] = "dbExtraction_2026.7z";
        return r;
    }

    std::unique_ptr<StandinProcess> standin;
};

TEST_F(RestoreThroughFreeTds, InstallsAnExistingAndANewDatabase)
{
    existing = {"dbCatalog"};
    makeArchive("dbCatalog_2026.zip", "zip", {{"dbCatalog", std::string(64 * 1024, 'c')}});
    makeArchive("dbExtraction_2026.7z", "7z", {{"dbExtraction", std::string(8 * 1024, 'e')}});
    startServer();
    dialogs.thenAnswer(3);

    const auto result = run(request());

    ASSERT_TRUE(result.finished) << standin->diagnostics();
    EXPECT_EQ(result.count(InstallOutcome::Installed), 2u);
    const auto batches = standin->batchTexts();
    ASSERT_EQ(batches.size(), 14u);
    EXPECT_EQ(batches[0], "RESTORE VERIFYONLY FROM DISK = N'C:\\SQLRestore\\dbCatalog'");
    EXPECT_TRUE(batches[3].starts_with("BACKUP DATABASE [dbCatalog] TO  DISK = N'C:\\SQLRestore\\127.0.0.1,"));
    EXPECT_EQ(batches[8], "use [master]\r\ndrop database [dbCatalog]");
    EXPECT_EQ(batches[9], RestoreBase::restoreStatement("dbCatalog", "C:\\SQLRestore\\dbCatalog", InstallFolder));
    EXPECT_EQ(batches[12], "SELECT DB_ID(N'dbExtraction') AS DatabaseID");
    EXPECT_EQ(batches[13], RestoreBase::restoreStatement("dbExtraction", "C:\\SQLRestore\\dbExtraction", InstallFolder));
    for (const auto& batch : standin->batches())
        EXPECT_FALSE(batch.unanswered) << batch.text;
    // The safety backup stays on the server; the unpacked files and their copies are gone.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(copies()))
        left.push_back(entry.path().filename().string());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].ends_with("_dbCatalog_12_12_2026_233005_before_install"));
    EXPECT_FALSE(fs::exists(backups() / "dbCatalog"));
}

// The server's refusal of the copy it reads reaches the module through the driver, and the
// old database is left alone.
TEST_F(RestoreThroughFreeTds, AServerRefusingTheBackupKeepsTheOldDatabase)
{
    failing.push_back({"RESTORE VERIFYONLY FROM DISK = N'C:\\\\SQLRestore\\\\dbCatalog'",
                       "The media family on device 'C:\\SQLRestore\\dbCatalog' is incorrectly formed."});
    makeArchive("dbCatalog_2026.zip", "zip", {{"dbCatalog", std::string(1024, 'c')}});
    makeArchive("dbExtraction_2026.7z", "7z", {{"dbExtraction", std::string(1024, 'e')}});
    startServer();
    dialogs.answerAlways(3);

    const auto result = run(request());

    EXPECT_EQ(result.outcomes[1], InstallOutcome::NotInstalled);
    EXPECT_EQ(result.outcomes[4], InstallOutcome::Installed);
    for (const auto& batch : standin->batchTexts())
        EXPECT_EQ(batch.find("[dbCatalog]"), std::string::npos) << batch;
    EXPECT_TRUE(paneMentions("is incorrectly formed."));
}

}  // namespace
}  // namespace zt::test
