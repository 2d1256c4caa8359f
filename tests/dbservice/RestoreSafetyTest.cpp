// Installation faults a branch administrator can meet: the DROP's answer lost on the way
// back, a backup the server refuses, a backup folder without room for the unpacked backup,
// and the next search after an installation. Through the real FreeTDS driver against the TDS
// stand-in (with the fault proxy where the link breaks), the real 7z and real folders.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "dbservice/RestoreFixture.h"
#include "dbservice/SmallFilesystem.h"
#include "dbservice/core/BackupSearch.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "support/FaultProxy.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Positions of dbCatalog and dbExtraction in a request's `chosen` and a result's `outcomes`.
constexpr std::size_t Catalog = 1;
constexpr std::size_t Extraction = 4;

// Listed before RestoreFixture as a base, so `odbc` is constructed before RestoreFixture's
// constructor is handed its address.
struct RealServerClient {
    OdbcSqlClient odbc;
};

class RestoreSafety : public RealServerClient, public RestoreFixture, public ::testing::Test {
protected:
    RestoreSafety() : RestoreFixture(&odbc) {}

    void startServer()
    {
        const auto script = folder.write("restore-script.json", serverScript());
        standin = std::make_unique<StandinProcess>(
            std::vector<fs::path>{script},
            std::vector<std::string>{"--disk-map", std::string(ServerCopyFolder) + "=" + copies().string()});
    }

    RestoreRequest request(std::uint16_t port)
    {
        auto r = remoteRequest(true);
        r.login = {"127.0.0.1," + std::to_string(port), "sa", "secret"};
        r.chosen[Catalog] = "dbCatalog_2026.zip";
        r.chosen[Extraction] = "dbExtraction_2026.7z";
        return r;
    }

    // Polls every 20 ms for a batch whose whole text equals `text`; gives false once `limit` has
    // passed without one.
    bool waitForBatch(const std::string& text, std::chrono::seconds limit = 60s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (const auto& batch : standin->batchTexts())
                if (batch == text)
                    return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
    }

    std::unique_ptr<StandinProcess> standin;
};

TEST_F(RestoreSafety, ALostAnswerToTheDropIsAnUnknownOutcomeNamingTheSafetyBackup)
{
    // Put first so it wins over the plain DROP rule: the answer waits 30 s, long enough for the
    // link to be cut before it arrives.
    firstRules.push_back(R"({"regex": "drop database \\[dbCatalog\\]", "database": "master", "delay_ms": 30000})");
    makeArchive("dbCatalog_2026.zip", "zip", {{"dbCatalog", std::string(4096, 'c')}});
    makeArchive("dbExtraction_2026.7z", "7z", {{"dbExtraction", std::string(4096, 'e')}});
    startServer();
    FaultProxy proxy(standin->port());
    dialogs.answerAlways(3);
    // Runs on its own thread because the run blocks on the delayed DROP.
    auto running = std::async(std::launch::async, [&] { return run(request(proxy.port())); });
    ASSERT_TRUE(waitForBatch(RestoreBase::dropStatement("dbCatalog"))) << standin->diagnostics();

    proxy.cut();
    const auto result = running.get();

    EXPECT_EQ(result.outcomes[Catalog], InstallOutcome::DropUnknown);
    EXPECT_EQ(result.outcomes[Extraction], InstallOutcome::Installed) << "the run goes on with the next database";
    for (const auto& batch : standin->batchTexts())
        EXPECT_EQ(batch.find("RESTORE DATABASE [dbCatalog]"), std::string::npos) << "nothing restored over it";
    EXPECT_TRUE(paneMentions("Ответ сервера на удаление базы dbCatalog не получен: неизвестно, удалена ли база."));
    EXPECT_FALSE(paneMentions("Старая база dbCatalog не удалялась")) << "a lost answer is not a refusal";
    const auto shown = dialogs.shown();
    ASSERT_FALSE(shown.empty());
    // The fixed clock, 12 Dec 2026 23:30:05, gives the safety backup the suffix
    // _dbCatalog_12_12_2026_233005_before_install, shown by its path as the server sees it.
    bool namesSafety = false;
    for (const auto& line : shown.front().lines)
        namesSafety = namesSafety || (line.find("Страховочный бэкап старой базы (вид с SQL сервера): C:\\SQLRestore\\") ==
                                          0 &&
                                      line.ends_with("_dbCatalog_12_12_2026_233005_before_install"));
    EXPECT_TRUE(namesSafety);
    EXPECT_NE(events.texts().front().find("исход удаления старой базы неизвестен"), std::string::npos);
}

TEST_F(RestoreSafety, ARefusedDatabaseLeavesNeitherItsUnpackedBackupNorTheServersCopy)
{
    // Backslashes are doubled for the regex here, and jsonText escapes them again for the JSON;
    // the server then answers the catalog's VERIFYONLY with error 3013.
    failing.push_back({"RESTORE VERIFYONLY FROM DISK = N'C:\\\\SQLRestore\\\\dbCatalog'", "The media family is incorrectly formed."});
    makeArchive("dbCatalog_2026.zip", "zip", {{"dbCatalog", std::string(4096, 'c')}});
    makeArchive("dbExtraction_2026.7z", "7z", {{"dbExtraction", std::string(4096, 'e')}});
    startServer();
    dialogs.answerAlways(3);

    const auto result = run(request(standin->port()));

    EXPECT_EQ(result.outcomes[Catalog], InstallOutcome::NotInstalled);
    EXPECT_FALSE(fs::exists(backups() / "dbCatalog")) << "the unpacked backup";
    EXPECT_FALSE(fs::exists(copies() / "dbCatalog")) << "the copy in the server's folder";
    EXPECT_TRUE(fs::exists(backups() / "dbCatalog_2026.zip")) << "the archive itself stays";
    EXPECT_EQ(result.outcomes[Extraction], InstallOutcome::Installed);
}

TEST_F(RestoreSafety, AFullBackupFolderIsReportedAsAFullDiskBeforeUnpacking)
{
    // 2 << 20 is 2097152 bytes, the figure the full-disk message must give.
    const fs::path made = makeArchive("dbCatalog_2026.zip", "zip", {{"dbCatalog", std::string(2 << 20, 'c')}});
    // The archive is kept in memory and deleted before the 256k file system is mounted over the
    // backup folder, then written back onto it, so the archive fits there while its unpacked entry
    // cannot.
    const std::string archive = [&] {
        std::ifstream in(made, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    fs::remove(made);
    SmallFilesystem small(backups(), "256k", false);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << small.why();
    writeBytes(backups() / "dbCatalog_2026.zip", archive);
    startServer();
    dialogs.answerAlways(3);
    auto r = request(standin->port());
    // Clearing the choice leaves dbCatalog as the only database attempted.
    r.chosen[Extraction].clear();

    const auto result = run(r);

    EXPECT_EQ(result.outcomes[Catalog], InstallOutcome::Failed);
    EXPECT_TRUE(paneMentions("на диске нет места: для dbCatalog нужно 2097152 байт"));
    EXPECT_FALSE(paneMentions("поврежд"));
    EXPECT_TRUE(standin->batchTexts().empty()) << "nothing was asked of the server";

    // Without the check, the archiver's own words for the full disk are named as such.
    const Archiver archiver(launcher, Archiver::locate());
    // Calling the archiver directly skips RestoreBase's space check, so 7z itself meets the full
    // disk.
    const ArchiveOutcome direct = archiver.extractEntry(backups() / "dbCatalog_2026.zip", "dbCatalog", backups());
    EXPECT_FALSE(direct.ok);
    EXPECT_NE(direct.reason.find("на диске нет места"), std::string::npos) << direct.reason;
    EXPECT_EQ(direct.reason.find("повреждён"), std::string::npos) << direct.reason;
}

TEST_F(RestoreSafety, TheNextSearchOffersNoSafetyBackupAndPreselectsTheNewestReferenceBackup)
{
    // Same server and time as a real run would use, so this is the name a safety backup gets.
    const std::string safety = RestoreBase::safetyFileName("127.0.0.1,1433", "dbCatalog", {2026, 12, 12, 23, 30, 5});
    writeBytes(backups() / safety, "old database");
    writeBytes(backups() / "dbCatalog_new", "reference 2026");
    writeBytes(backups() / "dbCatalog_old", "reference 2025");
    // Upper case here shows the search ignores letter case when it leaves safety backups out.
    writeBytes(backups() / "Z_dbCatalog_BEFORE_INSTALL", "a safety backup renamed by hand on Windows");
    // The safety backup is the newest file, so had the search kept it, newest() would pick it.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(backups() / "dbCatalog_new", now - 1h);
    fs::last_write_time(backups() / "dbCatalog_old", now - 48h);
    fs::last_write_time(backups() / safety, now);

    BackupSearch search(pane);
    const auto found = search.FindBackup(backups(), "dbCatalog", false);

    EXPECT_EQ(found, (std::vector<std::string>{"dbCatalog_new", "dbCatalog_old"}));
    // Guards the index before it is used to read `found`.
    ASSERT_LT(BackupSearch::newest(backups(), found), found.size());
    EXPECT_EQ(found[BackupSearch::newest(backups(), found)], "dbCatalog_new");
    EXPECT_FALSE(paneMentions("before_install"));
    EXPECT_FALSE(paneMentions("BEFORE_INSTALL"));
}

}  // namespace
}  // namespace zt::test
