// The backup run as a user meets it: the real FreeTDS driver against the TDS stand-in, whose
// BACKUP writes the file into a real folder and whose RESTORE VERIFYONLY checks it, then the
// real copy, size check and deletion on the real file system.

#include <gtest/gtest.h>

#include <fstream>

#include "dbservice/BackupFixture.h"
#include "dbservice/SmallFilesystem.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// Positions in the profile's database list and in the run's outcomes. 0 is ContingentF and 6 is
// dbProgress, as the expected file names show.
constexpr std::size_t Contingent = 0;
constexpr std::size_t Progress7 = 6;

// Listed as the first base so odbc is constructed before BackupFixture receives its address.
struct RealServerClient {
    OdbcSqlClient odbc;
};

class BackupThroughFreeTds : public RealServerClient, public BackupFixture, public ::testing::Test {
protected:
    BackupThroughFreeTds() : BackupFixture(&odbc) {}

    // The stand-in's script: verification fails for dbProgress when asked to.
    void startServer(bool failVerifyOfProgress = false, std::int64_t bytes = 256 * 1024)
    {
        std::string rules = R"({"rules": [)";
        if (failVerifyOfProgress)
            rules += R"({"regex": "RESTORE VERIFYONLY FROM DISK = N'[^']*dbProgress[^']*'",
                         "error": {"number": 3241, "message": "The media family on device is incorrectly formed."}},)";
        rules += R"({"regex": "BACKUP DATABASE \\[\\w+\\] TO  DISK = N'[^']*' WITH[\\s\\S]*",
                     "effect": {"kind": "backup", "bytes": )" + std::to_string(bytes) + R"(}},
                    {"regex": "RESTORE VERIFYONLY FROM DISK = N'[^']*'", "effect": {"kind": "verify"}}]})";
        const auto script = folder.write("backup-script.json", rules);
        standin = std::make_unique<StandinProcess>(
            std::vector<fs::path>{script},
            std::vector<std::string>{"--disk-map", "D:\\SQLBackup=" + serverFolder().string()});
        login = {"127.0.0.1," + std::to_string(standin->port()), "sa", "secret"};
    }

    // Every backup name is expected to carry the date part 05_03_2024 after server and database.
    std::string file(const std::string& database) const
    {
        return login.server + "_" + database + "_05_03_2024";
    }

    // A new BaseBackUp with a progress that never stops is built for each run. The observer is
    // shared across runs.
    BackupRunResult run(const BackupProfile& p)
    {
        NullProgress progress;
        return BaseBackUp(context, pane, progress).runBackup(login, p, observer);
    }

    std::unique_ptr<StandinProcess> standin;
    RecordingBackupObserver observer;
};

TEST_F(BackupThroughFreeTds, FilesAppearAreVerifiedCopiedAndRemovedFromTheServer)
{
    startServer();
    auto p = backupProfile({Contingent, Progress7});
    p.deleteAfterCopy = true;

    const auto result = run(p);

    EXPECT_TRUE(result.succeeded()) << standin->diagnostics();
    for (const auto* database : {"ContingentF", "dbProgress"}) {
        EXPECT_EQ(sizeOf(destination() / file(database)), 256 * 1024) << database;
        EXPECT_FALSE(fs::exists(serverFolder() / file(database))) << database;
    }
    const auto batches = standin->batchTexts();
    // Two databases make four batches, each BACKUP followed by the RESTORE VERIFYONLY of the same
    // file.
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_TRUE(batches[0].starts_with("BACKUP DATABASE [ContingentF] TO  DISK = N'D:\\SQLBackup\\127.0.0.1,"));
    EXPECT_EQ(batches[1], "RESTORE VERIFYONLY FROM DISK = N'D:\\SQLBackup\\" + file("ContingentF") + "'");
    EXPECT_TRUE(pane.contains("Бэкап проверен сервером: verified."));
}

// dbProgress fails verification while ContingentF still completes. The unverified file stays on
// the server and is not copied, despite deleteAfterCopy.
TEST_F(BackupThroughFreeTds, ServerRefusingVerificationKeepsTheFileAndTheRunGoesOn)
{
    startServer(true);
    auto p = backupProfile({Contingent, Progress7});
    p.deleteAfterCopy = true;

    const auto result = run(p);

    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Done);
    EXPECT_EQ(result.outcomes[Progress7], DatabaseOutcome::Failed);
    EXPECT_TRUE(fs::exists(serverFolder() / file("dbProgress")));
    EXPECT_FALSE(fs::exists(destination() / file("dbProgress")));
    EXPECT_TRUE(pane.contains("Не удалось произвести бэкап dbProgress"));
    bool named = false;
    for (const auto& line : pane.lines())
        named = named || line.find("The media family on device is incorrectly formed.") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(events.texts().back(), "Не смог произвести бэкап dbProgress на сервере " + login.server);
}

// The destination is a symlink to the server folder, so the copy would write onto its own source.
// It is refused and the 256 KiB file survives.
TEST_F(BackupThroughFreeTds, DestinationThatIsTheServerFolderThroughASymlinkLosesNothing)
{
    startServer();
    fs::remove(destination());
    fs::create_directory_symlink(serverFolder(), destination());
    auto p = backupProfile({Contingent});
    p.deleteAfterCopy = true;

    const auto result = run(p);

    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Failed);
    EXPECT_EQ(sizeOf(serverFolder() / file("ContingentF")), 256 * 1024);
    EXPECT_TRUE(paneMentions("   Описание ошибки: File cannot be copied into itself"));
}

// A 512 KiB backup cannot fit on a 64k file system. The test is skipped where no such mount can be
// made.
TEST_F(BackupThroughFreeTds, FullDestinationFailsTheCopyAndKeepsTheServersFile)
{
    SmallFilesystem small(destination(), "64k", false);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a small file system here: " << small.why();
    startServer(false, 512 * 1024);
    auto p = backupProfile({Contingent});
    p.deleteAfterCopy = true;

    const auto result = run(p);

    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Failed);
    EXPECT_EQ(sizeOf(serverFolder() / file("ContingentF")), 512 * 1024);
    EXPECT_TRUE(fs::is_empty(destination())) << "no partial copy is left behind";
    // The server's copy is not deleted after a failed copy.
    EXPECT_FALSE(pane.contains("Удаляем бэкап с сервера..."));
}

// A read-only destination is rejected while the paths are checked, before any batch reaches the
// server.
TEST_F(BackupThroughFreeTds, ReadOnlyDestinationEndsTheRunBeforeTheServerIsAsked)
{
    SmallFilesystem readOnly(destination(), "64k", true);
    if (!readOnly.mounted())
        GTEST_SKIP() << "cannot mount a read-only file system here: " << readOnly.why();
    startServer();

    const auto result = run(backupProfile({Contingent}));

    EXPECT_FALSE(result.pathsAccepted);
    EXPECT_TRUE(pane.contains("   Не удается проверить путь для бэкапов. Либо он неверен или к нему нет доступа."));
    EXPECT_TRUE(standin->batchTexts().empty());
}

}  // namespace
}  // namespace zt::test
