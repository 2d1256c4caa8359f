// Disk effects of scripted statements: which local file a server path lands in, what a
// backup and a verification do there, and the rules the script format sets for effects.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "sqlscript/DiskMap.h"
#include "sqlscript/RuleLoader.h"
#include "sqlscript/ScriptLoadError.h"

namespace zt::sqlscript {
namespace {

namespace fs = std::filesystem;

// Checks how a DiskMap turns server disk paths into local files, what applying backup and verify
// effects does to those files, and how loadRules reads the "effect" member of a rule. The fixture
// creates a fresh temporary folder with a backup subfolder and maps the server prefix C:\SQLBackup
// onto it, so each test starts with an empty mapped folder. diskPath pulls the path out of a
// statement's DISK = N'...' literal, and localFile resolves that path. apply then writes or checks
// the file and returns an error only when the operation fails.
struct DiskMapTest : ::testing::Test {
    DiskMapTest()
    {
        // The process id keeps parallel test processes from sharing, and then deleting, one
        // folder.
        folder = fs::temp_directory_path() / ("zt-diskmap-" + std::to_string(::getpid()));
        fs::create_directories(folder / "backup");
        // A mapping is the server prefix, then '=', then the local folder.
        disk.addMapping("C:\\SQLBackup=" + (folder / "backup").string());
    }
    ~DiskMapTest() override { fs::remove_all(folder); }
    fs::path folder;
    DiskMap disk;
};

TEST_F(DiskMapTest, ServerPathsLandInTheMappedFolderOnly)
{
    struct Case {
        std::string serverPath;
        std::optional<fs::path> local;
    } cases[] = {
        {"C:\\SQLBackup\\srv_db_01_02_2024", folder / "backup" / "srv_db_01_02_2024"},
        {"c:/sqlbackup/Sub\\File", folder / "backup" / "Sub" / "File"},
        {"C:\\SQLBackupOther\\x", std::nullopt},
        {"D:\\SQLBackup\\x", std::nullopt},
        {"C:\\SQLBackup\\..\\..\\etc\\passwd", std::nullopt},
    };
    // Prefix and separators match regardless of case and slash direction. The prefix must end at a
    // separator, so SQLBackupOther is outside it. A path that climbs out with .. maps to nothing.
    for (const auto& c : cases)
        EXPECT_EQ(disk.localFile(c.serverPath), c.local) << c.serverPath;
    // Text without '=' is not a mapping and is refused.
    EXPECT_THROW(disk.addMapping("no equals sign"), std::invalid_argument);
}

TEST_F(DiskMapTest, BackupAppendsVerifyChecksAndMissingFoldersFailLikeTheServer)
{
    const std::string statement = "BACKUP DATABASE [db] TO  DISK = N'C:\\SQLBackup\\O''Neil_db' WITH  NOINIT";
    // The doubled apostrophe of the SQL literal becomes a single one in the path.
    EXPECT_EQ(DiskMap::diskPath(statement), "C:\\SQLBackup\\O'Neil_db");
    const DiskEffect backup{DiskEffect::Kind::Backup, 1000};
    const DiskEffect verify{DiskEffect::Kind::Verify, 0};
    const std::string verifyStatement = "RESTORE VERIFYONLY FROM DISK = N'C:\\SQLBackup\\O''Neil_db'";

    // Verifying before any backup file exists fails with error number 3201.
    const auto missing = disk.apply(verify, verifyStatement);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->number, 3201);
    EXPECT_EQ(disk.apply(backup, statement), std::nullopt);
    EXPECT_EQ(disk.apply(backup, statement), std::nullopt);
    // Each NOINIT backup appends its 1000 bytes, so two backups give 2000.
    EXPECT_EQ(fs::file_size(folder / "backup" / "O'Neil_db"), 2000u) << "NOINIT adds to the file";
    EXPECT_EQ(disk.apply(verify, verifyStatement), std::nullopt);

    // The subfolder named none does not exist, and apply is expected to fail rather than create
    // it.
    const auto noFolder = disk.apply(backup, "BACKUP DATABASE [db] TO  DISK = N'C:\\SQLBackup\\none\\f'");
    ASSERT_TRUE(noFolder);
    EXPECT_NE(noFolder->message.find("Operating system error 3"), std::string::npos);
}

TEST(DiskEffectRules, AreReadAndCheckedByTheScriptFormat)
{
    const auto rules = loadRules(R"({"rules": [
        {"regex": "BACKUP[\\s\\S]*", "effect": {"kind": "backup", "bytes": 4096}},
        {"sql": "RESTORE VERIFYONLY FROM DISK = N'x'", "effect": {"kind": "verify"}}]})", "effects.json");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].answer.effect->kind, DiskEffect::Kind::Backup);
    EXPECT_EQ(rules[0].answer.effect->bytes, 4096);
    EXPECT_EQ(rules[1].answer.effect->kind, DiskEffect::Kind::Verify);

    // These are refused: a backup without bytes, an unknown kind, a verify with bytes, and an
    // effect next to an error.
    for (const char* bad : {
             R"({"rules": [{"sql": "x", "effect": {"kind": "backup"}}]})",
             R"({"rules": [{"sql": "x", "effect": {"kind": "restore"}}]})",
             R"({"rules": [{"sql": "x", "effect": {"kind": "verify", "bytes": 1}}]})",
             R"({"rules": [{"sql": "x", "effect": {"kind": "verify"}, "error": {"message": "m"}}]})",
         })
        EXPECT_THROW(loadRules(bad, "bad.json"), ScriptLoadError) << bad;
}

}  // namespace
}  // namespace zt::sqlscript
