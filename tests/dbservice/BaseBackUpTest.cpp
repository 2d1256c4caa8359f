// The backup run through the scripted client: the statements, the files the server writes
// (disk effects in a real folder), the verification, the copy, the deletion and the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/TextFile.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/SoundEvents.h"
#include "dbservice/BackupFixture.h"
#include "dbservice/core/LogTruncation.h"
#include "platform/odbc/AdoConnectionString.h"
#include "support/RecordingProgress.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t Contingent = 0;
constexpr std::size_t Progress7 = 6;
constexpr std::size_t Payment = 14;

// The expected BACKUP text byte for byte, including the two blanks in "TO  DISK" and the option
// spacing. It uses the fixture's fixed server and its date of 5 March 2024.
std::string backupOf(const std::string& database)
{
    return "BACKUP DATABASE [" + database + "] TO  DISK = N'D:\\SQLBackup\\BRANCH-SQL_" + database +
           "_05_03_2024' WITH  NOINIT ,  NOUNLOAD ,  NAME = N'" + database +
           " backup ',  NOSKIP ,  STATS = 10,  NOFORMAT";
}

std::string verifyOf(const std::string& database)
{
    return "RESTORE VERIFYONLY FROM DISK = N'D:\\SQLBackup\\BRANCH-SQL_" + database + "_05_03_2024'";
}

bool paneHas(const RecordingLogSink& pane, const std::string& line)
{
    return pane.contains(line);
}

TEST(BackupStatements, TextsAsTheServerReceivesThem)
{
    EXPECT_EQ(BaseBackUp::backupStatement("ContingentF", "D:\\SQLBackup\\BRANCH-SQL_ContingentF_05_03_2024"),
              backupOf("ContingentF"));
    EXPECT_EQ(BaseBackUp::verifyStatement("D:\\SQLBackup\\x"), "RESTORE VERIFYONLY FROM DISK = N'D:\\SQLBackup\\x'");
    // The three parts of the truncation text are joined by CR LF.
    EXPECT_EQ(BaseBackUp::truncateStatement("dbProgress"),
              "Use dbProgress\r\nBACKUP LOG dbProgress WITH TRUNCATE_ONLY\r\nDBCC SHRINKFILE ( 2 )");
    // A quote in a typed path stays inside the literal.
    EXPECT_EQ(BaseBackUp::verifyStatement("D:\\O'Neil\\x"), "RESTORE VERIFYONLY FROM DISK = N'D:\\O''Neil\\x'");
}

TEST(BackupStatements, FileNameCarriesServerDatabaseAndDate)
{
    // The date is written day_month_year with two-digit day and month, so 5 March 2024 gives
    // 05_03_2024.
    EXPECT_EQ(BaseBackUp::backupFileName("SRV", "dbPrice", {2024, 3, 5, 0, 0, 0}), "SRV_dbPrice_05_03_2024");
    // An instance name cannot make the server write into a sub-folder.
    EXPECT_EQ(BaseBackUp::backupFileName("HOST\\INST", "dbPrice", {2024, 11, 25, 0, 0, 0}),
              "HOST%5CINST_dbPrice_25_11_2024");
}

// The added separator follows the path's style: '\' for drive paths, '/' otherwise. An empty path
// stays empty, so the later path checks still see it as missing.
TEST(BackupStatements, PathsGainTheirClosingSeparator)
{
    struct Case {
        std::string typed, expected;
    } cases[] = {
        {"D:\\SQLBackup", "D:\\SQLBackup\\"}, {"D:\\SQLBackup\\", "D:\\SQLBackup\\"},
        {"/mnt/server", "/mnt/server/"},      {"/mnt/server/", "/mnt/server/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        BackupProfile profile;
        profile.localPath = profile.networkPath = profile.destination = c.typed;
        const auto normalised = BaseBackUp::normalisedPaths(profile);
        EXPECT_EQ(normalised.localPath, c.expected) << c.typed;
        EXPECT_EQ(normalised.destination, c.expected) << c.typed;
        EXPECT_EQ(normalised.networkPath, c.expected) << c.typed;
    }
}

TEST(BackupConnection, TypedValuesArriveWholeInTheConnectionString)
{
    // The password holds ';', '"' and '=', and the parser must still read it back whole as one
    // value.
    const std::string text = ServerQuery::connectionString({"HOST\\INST", "sa", "p;w\"d=1"});
    AdoConnectionString parsed(text);
    EXPECT_EQ(parsed.dataSource(), "HOST\\INST");
    EXPECT_EQ(parsed.value({"User ID"}), "sa");
    EXPECT_EQ(parsed.value({"Password"}), "p;w\"d=1");
    EXPECT_EQ(parsed.value({"Initial Catalog"}), std::nullopt);
    // Plain values produce exactly this text after the common prefix, with no Initial Catalog.
    EXPECT_EQ(ServerQuery::connectionString({"SRV", "sa", "pw"}).substr(ConnectionStrings::prefix().size()),
              "Data Source=SRV;User ID=sa;Password=pw");
}

struct BackupRun : BackupFixture, ::testing::Test {
    BackupRunResult run(const BackupProfile& p, Progress& progress)
    {
        BaseBackUp backup(context, pane, progress);
        return backup.runBackup(login, p, observer);
    }
    // This overload runs with a NullProgress.
    BackupRunResult run(const BackupProfile& p)
    {
        NullProgress progress;
        return run(p, progress);
    }
    RecordingBackupObserver observer;
};

TEST_F(BackupRun, BacksUpVerifiesCopiesAndDeletesInTableOrder)
{
    scriptServer(4096);
    // The databases are chosen in the order 6 then 0, yet the statements must run in table order,
    // with ContingentF first.
    auto p = backupProfile({Progress7, Contingent});
    p.deleteAfterCopy = true;
    const auto result = run(p);

    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(sql.statements(), (std::vector<std::string>{backupOf("ContingentF"), verifyOf("ContingentF"),
                                                           backupOf("dbProgress"), verifyOf("dbProgress")}));
    for (const auto* database : {"ContingentF", "dbProgress"}) {
        EXPECT_EQ(sizeOf(destination() / fileName(database)), 4096) << database;
        EXPECT_FALSE(fs::exists(serverFolder() / fileName(database))) << database;
    }
    EXPECT_EQ(observer.databases, (std::vector<std::pair<std::size_t, bool>>{{Contingent, true}, {Progress7, true}}));
    EXPECT_EQ(events.texts(), (std::vector<std::string>{"Произвел бэкап ContingentF на сервере BRANCH-SQL",
                                                         "Произвел бэкап dbProgress на сервере BRANCH-SQL"}));
    EXPECT_TRUE(paneHas(pane, "Бэкап проверен сервером: verified."));
    EXPECT_TRUE(paneHas(pane, "Копирование бэкапа успешно завершено."));
    // Only one sound is played for the whole run: the file set for event 3, found in the Sound
    // folder.
    EXPECT_EQ(sound.played(), std::vector<std::string>{(folder.path() / "Sound" / "event3.wav").string()});
    // Every statement is echoed before it is sent.
    const auto lines = pane.lines();
    // Four echoes are expected: one BACKUP and one VERIFYONLY for each of the two databases.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Посылаем SQL Запрос: "), 4);
}

TEST_F(BackupRun, SameDayRerunLeavesOneBackupInTheFile)
{
    scriptServer(4096);
    auto p = backupProfile({Contingent});
    p.copy = false;
    ASSERT_TRUE(run(p).succeeded());
    // The second run on the same day must first remove the morning's file.
    ASSERT_TRUE(run(p).succeeded());
    // NOINIT would have added the second backup to the first one's file.
    EXPECT_EQ(sizeOf(serverFolder() / fileName("ContingentF")), 4096);
    EXPECT_FALSE(fs::exists(serverFolder() / (fileName("ContingentF") + ".previous")));
    EXPECT_TRUE(paneHas(pane, "Удаляем старый файл если сегодня был уже бэкап..."));
}

// The morning's file exists before the BACKUP fails. The failure must leave its content intact and
// report the error in the pane, in the event log and to the observer.
TEST_F(BackupRun, FailedRerunKeepsTheDaysGoodBackup)
{
    const std::string good = "the backup made this morning";
    std::ofstream(serverFolder() / fileName("ContingentF")) << good;
    sql.fail(backupOf("ContingentF"), "BACKUP DATABASE is terminating abnormally.");
    auto p = backupProfile({Contingent});
    p.copy = false;

    const auto result = run(p);

    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Failed);
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(folder.read("server/" + fileName("ContingentF")), good);
    EXPECT_TRUE(paneHas(pane, "Не удалось произвести бэкап ContingentF"));
    EXPECT_TRUE(paneHas(pane, "   Описание ошибки: BACKUP DATABASE is terminating abnormally."));
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Не смог произвести бэкап ContingentF на сервере BRANCH-SQL"});
    EXPECT_EQ(observer.databases, (std::vector<std::pair<std::size_t, bool>>{{Contingent, false}}));
}

TEST_F(BackupRun, UnverifiedBackupIsNeitherCopiedNorDeletedAndTheRunGoesOn)
{
    // Only ContingentF's verification fails. Its backup file must stay on the server, uncopied and
    // undeleted, while dbProgress still completes.
    sql.fail(verifyOf("ContingentF"), "The media family on device is incorrectly formed.");
    scriptServer(4096);
    auto p = backupProfile({Contingent, Progress7});
    p.deleteAfterCopy = true;

    const auto result = run(p);

    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Failed);
    EXPECT_EQ(result.outcomes[Progress7], DatabaseOutcome::Done);
    EXPECT_FALSE(fs::exists(destination() / fileName("ContingentF")));
    EXPECT_EQ(sizeOf(serverFolder() / fileName("ContingentF")), 4096);
    EXPECT_EQ(sizeOf(destination() / fileName("dbProgress")), 4096);
    const auto lines = pane.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Бэкап проверен сервером: verified."), 1);
    EXPECT_EQ(events.texts(), (std::vector<std::string>{"Не смог произвести бэкап ContingentF на сервере BRANCH-SQL",
                                                         "Произвел бэкап dbProgress на сервере BRANCH-SQL"}));
}

TEST_F(BackupRun, CopyOntoTheServersOwnFileFailsAndDeletesNothing)
{
    scriptServer(4096);
    fs::remove(destination());
    // The destination is a symlink to the server folder, so the copy would land on its own source.
    // The backup itself succeeds, but the copy fails and the deletion step never runs.
    fs::create_directory_symlink(serverFolder(), destination());
    auto p = backupProfile({Contingent});
    p.deleteAfterCopy = true;

    const auto result = run(p);

    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Failed);
    EXPECT_EQ(sizeOf(serverFolder() / fileName("ContingentF")), 4096);
    EXPECT_TRUE(paneHas(pane, "Бэкап базы успешно произведен."));
    EXPECT_TRUE(paneMentions("   Описание ошибки: File cannot be copied into itself"));
    EXPECT_FALSE(paneHas(pane, "Удаляем бэкап с сервера..."));
}

TEST_F(BackupRun, StopDuringTheCopyKeepsTheVerifiedBackupAndNamesWhatWasNotDone)
{
    // 3 << 20 is 3,145,728 bytes, the size the scripted BACKUP writes.
    scriptServer(3 << 20);  // three copy steps
    auto p = backupProfile({Contingent, Progress7, Payment});
    p.deleteAfterCopy = true;
    RecordingProgress progress(1);

    const auto result = run(p, progress);

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Stopped);
    EXPECT_EQ(result.outcomes[Progress7], DatabaseOutcome::NotRun);
    EXPECT_EQ(sizeOf(serverFolder() / fileName("ContingentF")), 3 << 20);
    EXPECT_TRUE(fs::is_empty(destination()));
    // Only ContingentF's BACKUP and VERIFYONLY were sent. The destination stays empty, and the
    // verified file stays on the server.
    EXPECT_EQ(sql.statements().size(), 2u);
    EXPECT_TRUE(paneHas(pane, "Остановлено пользователем."));
    EXPECT_TRUE(paneHas(pane, "Бэкап не производился: dbProgress, dbPayment"));
    EXPECT_TRUE(events.texts().empty());
}

// Each case breaks one path. The run must refuse, write the case's pane line and report that field
// as failed. After all four cases, no statement at all has been sent.
TEST_F(BackupRun, PathChecksEndTheRunBeforeAnyStatement)
{
    struct Case {
        const char* what;
        std::function<void(BackupProfile&)> change;
        std::string line;
        BackupPathField field;
    } cases[] = {
        {"server's view of a folder used as this computer's", [](BackupProfile& p) { p.location = DatabaseLocation::ThisComputer; },
         "   Не удается проверить локальный путь. Либо он неверен или не создан.", BackupPathField::Local},
        {"missing network folder", [&](BackupProfile& p) { p.networkPath = (folder / "nowhere/").string(); },
         "   Не удается проверить сетевой путь. Либо он неверен или к нему нет доступа.", BackupPathField::Network},
        {"empty destination", [](BackupProfile& p) { p.destination.clear(); },
         "   Не удается проверить путь для бэкапов. Либо он неверен или к нему нет доступа.", BackupPathField::Destination},
        {"empty local path", [](BackupProfile& p) { p.localPath.clear(); },
         "   Не указан локальный путь к базам (вид с SQL сервера).", BackupPathField::Local},
    };
    for (const auto& c : cases) {
        auto p = backupProfile({Contingent});
        c.change(p);
        // The observer is reset for each case, so each check sees only that case's path reports.
        observer = {};
        const auto result = run(p);
        EXPECT_FALSE(result.pathsAccepted) << c.what;
        EXPECT_TRUE(paneHas(pane, c.line)) << c.what;
        EXPECT_NE(std::find(observer.paths.begin(), observer.paths.end(), std::make_pair(c.field, false)),
                  observer.paths.end())
            << c.what;
    }
    EXPECT_TRUE(sql.statements().empty());
}

// A backup profile copied from Windows: this computer's folders are Windows paths, reached
// through the path map; the server's own path is sent as it stands.
TEST_F(BackupRun, ThisComputersWindowsPathsGoThroughTheMapAndTheServersPathStaysAsWritten)
{
    scriptServer(4096);
    auto p = backupProfile({Contingent});
    p.networkPath = "\\\\SQLSRV\\Backup\\";
    settings.pathMap = {{"\\\\sqlsrv\\backup", serverFolder().string()}, {"E:\\", destination().string()}};
    p.destination = "E:\\";
    EXPECT_TRUE(run(p).succeeded()) << ::testing::PrintToString(pane.lines());
    EXPECT_EQ(sql.statements(), (std::vector<std::string>{backupOf("ContingentF"), verifyOf("ContingentF")}));
    EXPECT_EQ(sizeOf(destination() / fileName("ContingentF")), 4096);

    p.destination = "F:\\Copies\\";
    EXPECT_FALSE(run(p).pathsAccepted);
    EXPECT_TRUE(paneHas(pane, "   Путь Windows \"F:\\Copies\\\" не сопоставлен с папкой этого компьютера. Укажите "
                              "папку в настройках программы, на вкладке \"Пути Windows\"."));
    EXPECT_EQ(sql.statements().size(), 2u) << "nothing sent for the refused run";
}

TEST_F(BackupRun, LogTruncationSkipsPaymentsAndGoesOnAfterAFailure)
{
    // Version 9 selects the TRUNCATE_ONLY statements. ContingentF's statement fails, and
    // dbProgress's returns a count of 0 and still counts as done.
    sql.answer(LogTruncation::versionStatement(), {"ProductVersion"}, {{SqlValue("9.00.5000.00")}});
    sql.fail(BaseBackUp::truncateStatement("ContingentF"), "TRUNCATE_ONLY is not a recognized BACKUP option.");
    sql.count(BaseBackUp::truncateStatement("dbProgress"), 0);
    NullProgress progress;
    BaseBackUp truncation(context, pane, progress);

    const auto result = truncation.runLogTruncation(login, backupProfile({Contingent, Progress7, Payment}), observer);

    EXPECT_EQ(sql.statements(), (std::vector<std::string>{LogTruncation::versionStatement(),
                                                           BaseBackUp::truncateStatement("ContingentF"),
                                                           BaseBackUp::truncateStatement("dbProgress")}));
    EXPECT_EQ(observer.databases, (std::vector<std::pair<std::size_t, bool>>{{Contingent, false}, {Progress7, true}}));
    // dbPayment is never sent a statement, and no event text is written for a truncation run.
    EXPECT_EQ(result.outcomes[Payment], DatabaseOutcome::NotRun);
    EXPECT_TRUE(paneHas(pane, "Не удалось очистить лог!"));
    EXPECT_TRUE(paneHas(pane, "Готово."));
    EXPECT_TRUE(events.texts().empty());
}

}  // namespace
}  // namespace zt::test
