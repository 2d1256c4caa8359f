// The installation run through the scripted server and the real 7z: what is sent, in what
// order, and above all that no database is dropped unless the backup that replaces it has
// been verified by the server and carries the logical names the restore moves.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "common/SqlText.h"
#include "common/TextFile.h"
#include "dbservice/RestoreFixture.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// Positions of these databases in request.chosen and result.outcomes.
constexpr std::size_t Reports = 0;
constexpr std::size_t Catalog = 1;
constexpr std::size_t Curriculum = 2;

// Stop is pressed once the run has looked at it `after` times.
class StopAfter : public NullProgress {
public:
    explicit StopAfter(int after) : left_(after) {}
    // fetch_sub returns the value before the decrement: with after = 0 the first check already
    // stops; with after = 1 the first check passes (1 > 0) and the second stops.
    bool stopRequested() const override { return left_.fetch_sub(1) <= 0; }

private:
    // mutable so the const stopRequested can count its calls.
    mutable std::atomic<int> left_;
};

struct RestoreWorld : RestoreFixture {
    std::vector<std::string> sent() const { return sql.statements(); }

    // Returns sent().size() when the text was never sent, so "indexOf(x) < sent().size()" tests
    // whether it was sent.
    std::size_t indexOf(const std::string& text) const
    {
        const auto all = sent();
        return static_cast<std::size_t>(std::find(all.begin(), all.end(), text) - all.begin());
    }

    // Every DROP follows, for its own database, a VERIFYONLY and a FILELISTONLY of the file
    // the server then restores from, and (when the old database is kept) its safety backup
    // and that backup's verification; nothing failed between them.
    void expectEveryDropProven() const
    {
        const auto all = sent();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto at = all[i].find("drop database [");
            if (at == std::string::npos)
                continue;
            // 15 is the length of "drop database [": from "use [master]\r\ndrop database
            // [dbCatalog]" the name taken is dbCatalog.
            const std::string database = all[i].substr(at + 15, all[i].find(']', at) - at - 15);
            bool verified = false, listed = false;
            // Only statements sent before the DROP count, and a statement counts if it merely
            // contains the database name.
            for (std::size_t j = 0; j < i; ++j) {
                verified = verified || (all[j].starts_with("RESTORE VERIFYONLY") && all[j].find(database) != std::string::npos);
                listed = listed || (all[j].starts_with("RESTORE FILELISTONLY") && all[j].find(database) != std::string::npos);
            }
            EXPECT_TRUE(verified && listed) << "dropped " << database << " without a proven backup";
        }
    }
};

struct RestoreRun : RestoreWorld, ::testing::Test {};

// The remote server with archives of each kind: unpacked, copied, proven, backed up, dropped,
// restored, the unpacked files removed; then the question about the roles.
TEST_F(RestoreRun, InstallsFromEachKindOfArchiveOnARemoteServer)
{
    scriptServer();
    // The zip also holds an unrelated file besides the backup.
    makeArchive("dbReports_2026.zip", "zip", {{"dbReports", std::string(3000, 'r')}, {"other.txt", "x"}});
    makeArchive("dbCatalog_2026.7z", "7z", {{"dbCatalog", std::string(5000, 'c')}});
    // The .exe archive is written as a zip; only its extension differs.
    makeArchive("dbCurriculum_2026.exe", "zip", {{"dbCurriculum", std::string(700, 'u')}});
    auto request = remoteRequest(true);
    request.chosen[Reports] = "dbReports_2026.zip";
    request.chosen[Catalog] = "dbCatalog_2026.7z";
    request.chosen[Curriculum] = "dbCurriculum_2026.exe";
    // Answer 3 to the roles question, which comes back as rolesAnswer.
    dialogs.thenAnswer(3);
    settings.soundOn = true;
    // Every sound event gets a file so the played count below can be checked.
    for (int event = 1; event <= Settings::SoundEventCount; ++event)
        settings.sound(event).file = "event" + std::to_string(event) + ".wav";

    const auto result = run(request);

    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.count(InstallOutcome::Installed), 3u);
    EXPECT_EQ(result.rolesAnswer, 3);
    // Safety backup path as the server sees it: server name, database name, a time stamp and
    // "_before_install".
    const std::string safety = "C:\\SQLRestore\\BRANCH-SQL_dbCatalog_12_12_2026_233005_before_install";
    // The ten statements sent for one database that already exists on the server, with the safety
    // backup switched on.
    const std::vector<std::string> catalog{
        "RESTORE VERIFYONLY FROM DISK = N'C:\\SQLRestore\\dbCatalog'",
        "RESTORE FILELISTONLY FROM DISK = N'C:\\SQLRestore\\dbCatalog'",
        "SELECT DB_ID(N'dbCatalog') AS DatabaseID",
        "BACKUP DATABASE [dbCatalog] TO  DISK = N'" + safety +
            "' WITH  NOINIT ,  NOUNLOAD ,  NAME = N'dbCatalog backup ',  NOSKIP ,  STATS = 10,  NOFORMAT",
        "RESTORE VERIFYONLY FROM DISK = N'" + safety + "'",
        "use [master]\r\nEXECUTE msdb.dbo.sp_delete_database_backuphistory  N'dbCatalog'",
        "EXECUTE msdb.dbo.sp_clear_dbmaintplan_by_db N'dbCatalog'",
        "master.dbo.xp_regread N'HKEY_LOCAL_MACHINE', N'Software\\Microsoft\\MSSQLServer\\SQLServerSCP\\dbCatalog', "
        "N'objectGUID'",
        "use [master]\r\ndrop database [dbCatalog]",
        "use [master]\r\nRESTORE DATABASE [dbCatalog] FROM  DISK = N'C:\\SQLRestore\\dbCatalog' WITH  FILE = 1,  "
        "NOUNLOAD ,  STATS = 10,  RECOVERY ,  MOVE N'dbCatalog_Data'\r\n TO N'D:\\SQL\\Data\\dbCatalog.mdf',  MOVE "
        "N'dbCatalog_Log' TO N'D:\\SQL\\Data\\dbCatalog_log.ldf'"};
    const auto all = sent();
    // Three databases that all exist give ten statements each; dbCatalog is the second, so
    // statements 10 to 19.
    ASSERT_EQ(all.size(), 30u);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 10, all.begin() + 20), catalog);
    EXPECT_EQ(sizeOf(copies() / "BRANCH-SQL_dbCatalog_12_12_2026_233005_before_install"), 2048);
    // Neither the unpacked backup nor its copy in the server's folder is left behind for any of
    // the three.
    for (const char* database : {"dbReports", "dbCatalog", "dbCurriculum"}) {
        EXPECT_FALSE(fs::exists(backups() / database)) << database;
        EXPECT_FALSE(fs::exists(copies() / database)) << database;
    }
    EXPECT_TRUE(pane.contains("Страховочный бэкап старой базы dbCatalog: " + safety + "..."));
    EXPECT_TRUE(pane.contains("Копируем бэкап dbCurriculum на удаленный сервер для установки..."));
    EXPECT_TRUE(pane.contains("База dbCurriculum успешно установлена!"));
    EXPECT_TRUE(pane.contains("Удаляем распакованный бэкап dbCurriculum..."));
    EXPECT_EQ(pane.lines().back(), "Готово!");
    // A removal event then an installation event per database, in the order they were chosen.
    EXPECT_EQ(events.texts(), (std::vector<std::string>{
                                  "Успешно удалил базу dbReports с сервера BRANCH-SQL",
                                  "Успешно установил базу dbReports на сервер BRANCH-SQL",
                                  "Успешно удалил базу dbCatalog с сервера BRANCH-SQL",
                                  "Успешно установил базу dbCatalog на сервер BRANCH-SQL",
                                  "Успешно удалил базу dbCurriculum с сервера BRANCH-SQL",
                                  "Успешно установил базу dbCurriculum на сервер BRANCH-SQL"}));
    // only() expects exactly one dialog: the roles question.
    const auto question = dialogs.only();
    EXPECT_EQ(question.caption, "Вопрос");
    EXPECT_EQ(question.icon, "IconDialogQuestion.jpg");
    EXPECT_EQ(question.lines, std::vector<std::string>{"Восстановить роли на базах?"});
    EXPECT_EQ(question.caption1, "Да");
    EXPECT_EQ(question.caption2, "Перейти в модуль");
    EXPECT_EQ(question.caption3, "Нет");
    // "Начало операции" at the start, "Передача завершена" after each copy.
    EXPECT_EQ(sound.played().size(), 4u);
    expectEveryDropProven();
}

// Each stage made to fail in turn: what the run does with the database, whether it goes on,
// and that no DROP follows the failure.
TEST_F(RestoreRun, AFailingStageNeverLetsADropThrough)
{
    struct Case {
        const char* name;
        std::string failingRegex;  // empty: no server failure
        std::function<void(RestoreWorld&)> arrange;
        InstallOutcome catalogOutcome;
        bool runGoesOn;  // dbCurriculum is then installed
        bool dropSent;
        std::string paneLine;
    };
    // The regexes double backslashes twice: "C:\\\\SQLRestore" in C++ source is the regex
    // C:\\SQLRestore, which matches one backslash.
    const std::vector<Case> cases{
        {"verification", "RESTORE VERIFYONLY FROM DISK = N'C:\\\\SQLRestore\\\\dbCatalog'", {},
         InstallOutcome::NotInstalled, true, false,
         "Бэкап базы dbCatalog не прошел проверку сервером (RESTORE VERIFYONLY)."},
        {"file list", "RESTORE FILELISTONLY FROM DISK = N'[^']*dbCatalog'", {}, InstallOutcome::NotInstalled, true,
         false, "Не удалось прочитать список файлов бэкапа базы dbCatalog (RESTORE FILELISTONLY)."},
        {"other logical names", "",
         [](RestoreWorld& t) { t.logicalNames["dbCatalog"] = {"Catalog_Data", "Catalog_Log"}; },
         InstallOutcome::NotInstalled, true, false,
         "В бэкапе базы dbCatalog логические имена файлов: Catalog_Data, Catalog_Log; для установки нужны ровно "
         "dbCatalog_Data и dbCatalog_Log."},
        {"a third file", "",
         [](RestoreWorld& t) { t.logicalNames["dbCatalog"] = {"dbCatalog_Data", "dbCatalog_Log", "ftrow_Index"}; },
         InstallOutcome::NotInstalled, true, false, "В бэкапе базы dbCatalog логические имена файлов: "
                                                    "dbCatalog_Data, dbCatalog_Log, ftrow_Index; для установки нужны "
                                                    "ровно dbCatalog_Data и dbCatalog_Log."},
        {"existence check", "SELECT DB_ID\\(N'dbCatalog'\\) AS DatabaseID", {}, InstallOutcome::NotInstalled, true,
         false, "Не удалось узнать, есть ли база dbCatalog на сервере."},
        {"safety backup", "BACKUP DATABASE \\[dbCatalog\\][\\s\\S]*", {}, InstallOutcome::NotInstalled, true, false,
         "Не удалось сделать страховочный бэкап базы dbCatalog "
         "(C:\\SQLRestore\\BRANCH-SQL_dbCatalog_12_12_2026_233005_before_install)."},
        {"safety verification", "RESTORE VERIFYONLY FROM DISK = N'[^']*dbCatalog[^']*before_install'", {},
         InstallOutcome::NotInstalled, true, false,
         "Не удалось сделать страховочный бэкап базы dbCatalog "
         "(C:\\SQLRestore\\BRANCH-SQL_dbCatalog_12_12_2026_233005_before_install)."},
        {"drop", "drop database \\[dbCatalog\\]", {}, InstallOutcome::NotInstalled, true, true,
         "База dbCatalog не удалена, устанавливать поверх нее нельзя."},
        {"registry clean-up (a warning only)", "master\\.dbo\\.xp_regread[\\s\\S]*", {}, InstallOutcome::Installed,
         true, true, "   Предупреждение: очистка перед удалением не выполнена: xp_regread is absent"},
        {"restore", "RESTORE DATABASE \\[dbCatalog\\][\\s\\S]*", {}, InstallOutcome::Failed, false, true,
         "Старая база dbCatalog удалена; ее страховочный бэкап (вид с SQL сервера): "
         "C:\\SQLRestore\\BRANCH-SQL_dbCatalog_12_12_2026_233005_before_install"},
        {"remote copy", "", [](RestoreWorld& t) { fs::remove_all(t.copies()); fs::create_directories(t.copies() / "dbCatalog" / "x"); },
         InstallOutcome::Failed, false, false,
         "Установка баз прервана: ошибка на этапе \"копирование бэкапа на сервер\" (база dbCatalog)."},
        {"corrupt archive", "", [](RestoreWorld& t) { writeBytes(t.backups() / "dbCatalog_2026.zip", "PK\x03\x04 broken"); },
         InstallOutcome::Failed, false, false,
         "Установка баз прервана: ошибка на этапе \"распаковка архива dbCatalog_2026.zip\" (база dbCatalog)."},
        {"archive without the backup", "",
         [](RestoreWorld& t) {
             // The archive is replaced by one whose single file is not named after the database,
             // so unpacking finds no backup.
             fs::remove(t.backups() / "dbCatalog_2026.zip");
             t.makeArchive("dbCatalog_2026.zip", "zip", {{"dbCatalog.bak", "not the name"}});
         },
         InstallOutcome::Failed, false, false,
         "Установка баз прервана: ошибка на этапе \"распаковка архива dbCatalog_2026.zip\" (база dbCatalog)."},
    };
    // Each case builds its own RestoreWorld, so one case's failures, files and dialogs never reach
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreWorld t;
        t.makeArchive("dbCatalog_2026.zip", "zip", {{"dbCatalog", std::string(4000, 'c')}});
        t.makeArchive("dbCurriculum_2026.zip", "zip", {{"dbCurriculum", std::string(900, 'u')}});
        // The registry case gets a message of its own, because its pane line quotes that message.
        if (!c.failingRegex.empty())
            t.failing.push_back({c.failingRegex, c.name == std::string("registry clean-up (a warning only)")
                                                     ? "xp_regread is absent"
                                                     : "Msg from the server"});
        // Both the failure and the arrangement are set before scriptServer() is called.
        if (c.arrange)
            c.arrange(t);
        t.scriptServer();
        // Every dialog, error or question alike, is answered 3.
        t.dialogs.answerAlways(3);
        auto request = t.remoteRequest(true);
        request.chosen[Catalog] = "dbCatalog_2026.zip";
        request.chosen[Curriculum] = "dbCurriculum_2026.zip";

        const auto result = t.run(request);

        EXPECT_EQ(result.outcomes[Catalog], c.catalogOutcome);
        // dbCurriculum is chosen after dbCatalog, so it is installed only when the run goes on and
        // is otherwise NotRun.
        EXPECT_EQ(result.outcomes[Curriculum], c.runGoesOn ? InstallOutcome::Installed : InstallOutcome::NotRun);
        EXPECT_EQ(result.finished, c.runGoesOn);
        EXPECT_EQ(t.indexOf("use [master]\r\ndrop database [dbCatalog]") < t.sent().size(), c.dropSent);
        const auto sent = t.sent();
        const bool restoredCatalog = std::any_of(sent.begin(), sent.end(), [](const std::string& s) {
            return s.starts_with("use [master]\r\nRESTORE DATABASE [dbCatalog]");
        });
        // Restored only after a drop that succeeded.
        EXPECT_EQ(restoredCatalog, c.dropSent && c.catalogOutcome != InstallOutcome::NotInstalled);
        EXPECT_TRUE(t.pane.contains(c.paneLine)) << c.paneLine;
        // Each case shows at least one dialog: the roles question when the run ends, or an error.
        EXPECT_FALSE(t.dialogs.shown().empty());
        t.expectEveryDropProven();
        if (!c.runGoesOn) {
            EXPECT_FALSE(t.pane.contains("Готово!"));
            // When the run ends early, the last dialog shown is the error.
            EXPECT_EQ(t.dialogs.shown().back().caption, "Ошибка");
        }
    }
}

// The DROP's own failure shows the warning dialog of the removal, and the database stays.
TEST_F(RestoreRun, AFailedDropShowsTheRemovalWarningAndKeepsTheDatabase)
{
    // The DROP itself is refused by the server with this message.
    failing.push_back({"drop database \\[dbReports\\]", "Cannot drop database because it is currently in use."});
    scriptServer();
    // A plain backup file with no archive, and a request without archives.
    writeBytes(backups() / "SRV_dbReports_01_12_2026", std::string(100, 'x'));
    auto request = remoteRequest(false);
    request.chosen[Reports] = "SRV_dbReports_01_12_2026";
    // Answer 1 to the removal warning, then 3 to anything after it.
    dialogs.thenAnswer(1).thenAnswer(3);

    const auto result = run(request);

    EXPECT_EQ(result.outcomes[Reports], InstallOutcome::NotInstalled);
    const auto warning = dialogs.shown().front();
    EXPECT_EQ(warning.caption, "Внимание");
    EXPECT_EQ(warning.icon, "IconDialogWarning.jpg");
    EXPECT_EQ(warning.lines, (std::vector<std::string>{"При удалении базы произошла ошибка:",
                                                       "Cannot drop database because it is currently in use."}));
    EXPECT_EQ(warning.caption1, "ОК");
    // The DROP is the last statement sent: nothing follows its failure, not even the restore.
    EXPECT_EQ(sent().back(), "use [master]\r\ndrop database [dbReports]");
    // Only a "not installed" event is written; no removal event, since the drop failed.
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Не установил базу dbReports на сервер BRANCH-SQL"});
}

// A database the server does not have yet is neither cleaned up nor dropped, nor backed up.
TEST_F(RestoreRun, ADatabaseNotOnTheServerIsRestoredWithoutDrop)
{
    existing.erase("dbReports");
    scriptServer();
    writeBytes(backups() / "dbReports.bak", std::string(100, 'x'));
    auto request = remoteRequest(false);
    request.chosen[Reports] = "dbReports.bak";
    dialogs.thenAnswer(3);

    const auto result = run(request);

    EXPECT_EQ(result.outcomes[Reports], InstallOutcome::Installed);
    // Four statements only: proof, file list and existence check, then the restore, with no safety
    // backup, clean-up or DROP.
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "RESTORE VERIFYONLY FROM DISK = N'C:\\SQLRestore\\dbReports'",
                          "RESTORE FILELISTONLY FROM DISK = N'C:\\SQLRestore\\dbReports'",
                          "SELECT DB_ID(N'dbReports') AS DatabaseID",
                          RestoreBase::restoreStatement("dbReports", "C:\\SQLRestore\\dbReports", InstallFolder)}));
    EXPECT_TRUE(pane.contains("Базы dbReports на сервере нет: удалять нечего."));
    // Without archives the copy on the server stays, and so does the original.
    EXPECT_EQ(sizeOf(copies() / "dbReports"), 100);
    EXPECT_EQ(sizeOf(backups() / "dbReports.bak"), 100);
}

// On this computer without archives the server reads the chosen file where it is; with the
// safety backup switched off the old database is dropped after the proof alone.
TEST_F(RestoreRun, OnThisComputerTheServerReadsTheChosenFileInPlace)
{
    scriptServer();
    writeBytes(backups() / "dbCatalog.BAK", std::string(100, 'x'));
    auto request = remoteRequest(false);
    // The server is on this computer, so the chosen file is not copied anywhere.
    request.paths.location = ServerLocation::ThisComputer;
    request.safetyBackup = false;
    request.chosen[Catalog] = "dbCatalog.BAK";
    dialogs.thenAnswer(3);

    const auto result = run(request);

    EXPECT_EQ(result.outcomes[Catalog], InstallOutcome::Installed);
    // The server reads the file from the backup folder under the name chosen.
    const std::string file = request.paths.backupFolder + "dbCatalog.BAK";
    EXPECT_EQ(sent().front(), "RESTORE VERIFYONLY FROM DISK = N'" + file + "'");
    EXPECT_EQ(sent().back(), RestoreBase::restoreStatement("dbCatalog", file, InstallFolder));
    // Eight is the ten statements of an existing database minus the safety backup and its
    // verification.
    EXPECT_EQ(sent().size(), 8u) << "no safety backup";
    EXPECT_TRUE(fs::is_empty(copies()));
    expectEveryDropProven();
}

// A file left from an earlier unpacking is removed before the archive is unpacked, so a
// failed unpacking cannot leave a stale backup to be restored.
TEST_F(RestoreRun, AnOldUnpackedFileIsRemovedBeforeUnpacking)
{
    scriptServer();
    // The stale file has the name the unpacked backup would get, and the archive beside it cannot
    // be unpacked.
    writeBytes(backups() / "dbCatalog", "stale backup");
    writeBytes(backups() / "dbCatalog_2026.zip", "not an archive");
    auto request = remoteRequest(true);
    request.chosen[Catalog] = "dbCatalog_2026.zip";
    dialogs.answerAlways(1);

    const auto result = run(request);

    EXPECT_EQ(result.outcomes[Catalog], InstallOutcome::Failed);
    EXPECT_FALSE(fs::exists(backups() / "dbCatalog"));
    // Unpacking fails, so nothing is sent to the server.
    EXPECT_TRUE(sent().empty());
}

// Stop before a database, and Stop inside the copy: nothing is dropped, the log says what
// was not installed, and no question is asked.
TEST_F(RestoreRun, StopLeavesEveryDatabaseInPlace)
{
    // 0 checks stops before the first database; 1 check lets the run start and stops at the second
    // check.
    for (int checks : {0, 1}) {
        SCOPED_TRACE(checks);
        RestoreWorld t;
        t.scriptServer();
        // 3 << 20 is 3 MiB of data to copy.
        writeBytes(t.backups() / "dbReports.bak", std::string(3 << 20, 'x'));
        auto request = t.remoteRequest(false);
        request.chosen[Reports] = "dbReports.bak";
        StopAfter stop(checks);

        // The StopAfter object is passed to the run as its progress.
        const auto result = t.run(request, stop);

        EXPECT_TRUE(result.stopped);
        EXPECT_FALSE(result.finished);
        EXPECT_TRUE(t.sent().empty());
        EXPECT_TRUE(t.pane.contains("Остановлено пользователем. Не устанавливались: dbReports"));
        EXPECT_TRUE(t.dialogs.shown().empty());
        // No copy of the backup is left in the server's folder after a stop.
        EXPECT_FALSE(fs::exists(t.copies() / "dbReports"));
    }
}

// The run does not start without what it needs, and says why.
TEST_F(RestoreRun, RefusesToStartWithoutArchiverOrPaths)
{
    struct Case {
        const char* name;
        std::function<void(RestoreRequest&, RestoreWorld&)> change;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{
             {"no 7z", [](RestoreRequest&, RestoreWorld& t) { t.launcher.runner = nullptr; }, Archiver::MissingText},
             {"no backup folder", [](RestoreRequest& r, RestoreWorld&) { r.paths.backupFolder = "/nonexistent/x/"; },
              "Выбранный каталог бэкапов не существует!"},
             {"no install path", [](RestoreRequest& r, RestoreWorld&) { r.paths.installPath.clear(); },
              "Не указан локальный путь куда ставить базы (вид с SQL сервера)."},
             {"no copy path", [](RestoreRequest& r, RestoreWorld&) { r.paths.networkCopyPath.clear(); },
              "SQL сервер установлен на удаленном компе: укажите локальный и сетевой пути для копирования бэкапов."}}) {
        SCOPED_TRACE(c.name);
        RestoreWorld t;
        t.scriptServer();
        t.dialogs.answerAlways(1);
        auto request = t.remoteRequest(true);
        request.chosen[Catalog] = "dbCatalog.zip";
        c.change(request, t);
        NullProgress progress;
        // The archiver is built here, with an empty path in the 7z case, because RestoreBase is
        // constructed directly below.
        const Archiver archiver(t.launcher, std::string(c.name) == "no 7z" ? "" : Archiver::locate());

        const auto result = RestoreBase(t.context, t.pane, progress, archiver).run(request);

        // started stays false, nothing is sent, and the one dialog's first line gives the reason.
        EXPECT_FALSE(result.started);
        EXPECT_TRUE(t.sent().empty());
        EXPECT_EQ(t.dialogs.only().lines.front(), c.line);
    }
}

// Paths of this computer end in "/", the server's in the separator of their own form.
TEST(RestorePaths, EachPathGetsTheSeparatorOfItsView)
{
    // Paths of this computer end in "/", and the two written in Windows form end in "\".
    const auto paths = RestoreBase::normalisedPaths(
        {"/srv/backups", "D:\\SQL\\Copy", "/mnt/sql/copy", "D:\\SQL\\Data", ServerLocation::OtherComputer});
    EXPECT_EQ(paths, (InstallPaths{"/srv/backups/", "D:\\SQL\\Copy\\", "/mnt/sql/copy/", "D:\\SQL\\Data\\",
                                   ServerLocation::OtherComputer}));
    // Empty paths stay empty, and a server-view path without backslashes ends in "/".
    EXPECT_EQ(RestoreBase::normalisedPaths({"", "", "", "/var/opt/mssql/data", ServerLocation::ThisComputer}),
              (InstallPaths{"", "", "", "/var/opt/mssql/data/", ServerLocation::ThisComputer}));
}

// A path with a quote stays one literal; a database name is never taken from input.
TEST(RestoreStatements, PathsAreLiteralsInTheRestore)
{
    // Quotes in both paths are doubled; the database name goes in brackets, and the logical and
    // file names are built from it.
    EXPECT_EQ(RestoreBase::restoreStatement("dbCatalog", "C:\\O'Neil\\dbCatalog", "D:\\it's\\"),
              "use [master]\r\nRESTORE DATABASE [dbCatalog] FROM  DISK = N'C:\\O''Neil\\dbCatalog' WITH  FILE = 1,  "
              "NOUNLOAD ,  STATS = 10,  RECOVERY ,  MOVE N'dbCatalog_Data'\r\n TO N'D:\\it''s\\dbCatalog.mdf',  MOVE "
              "N'dbCatalog_Log' TO N'D:\\it''s\\dbCatalog_log.ldf'");
    EXPECT_EQ(RestoreBase::fileListStatement("C:\\a'b"), "RESTORE FILELISTONLY FROM DISK = N'C:\\a''b'");
    // A name holding "]" is refused with SqlInputError rather than written into the statement.
    EXPECT_THROW(RestoreBase::dropStatement("db]; drop"), SqlInputError);
}

}  // namespace
}  // namespace zt::test
