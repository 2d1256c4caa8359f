// The installation window's helpers below the run: the per-server paths in a real
// LocalBase.mdb (SQLite, the table as the schema upgrade creates it), and the backup search
// on a real folder.

#include <gtest/gtest.h>

#include "config/core/LocalBaseConnection.h"
#include "dbservice/core/BackupSearch.h"
#include "dbservice/core/BaseServerRecord.h"
#include "dbservice/core/LocalBaseSchema.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "support/AppFixture.h"

namespace zt::test {
namespace {

// Each test gets a local base on SQLite: the constructor points the fixture's local SQL at this
// client, creates an empty LocalBase file, and runs only the first statement of the schema step
// whose value is "7", so BaseServerRecord works on that table alone rather than on the whole
// upgrade.
class ServerRecords : public ::testing::Test, protected AppFixture {
protected:
    ServerRecords()
    {
        useLocalSql(sqlite);
        // The file must exist before the statement runs, because the connection string below names
        // it; a zero-length file is an empty SQLite database.
        folder.write(LocalBaseConnection::FileName, "");
        for (const auto& step : LocalBaseSchema::steps())
            if (step.value == "7")
                sqlite.execute(connection(), LocalBaseSchema::statementsOf(step).front());
    }

    // Built from the same folder the empty file was written to, so the schema statement and every
    // record call reach one database.
    std::string connection() const { return LocalBaseConnection::connectionString(folder.path()); }

    SqliteSqlClient sqlite;
    RecordingLogSink pane;
    // Declared after `sqlite` and `pane`, so both are constructed when `records` takes `pane`;
    // `context` comes from the AppFixture base, which is built before any member.
    BaseServerRecord records{context, pane};
};

// The first save inserts and echoes the INSERT; the second updates without echo; "Загрузить"
// gives the saved paths back.
TEST_F(ServerRecords, SaveInsertsThenUpdatesAndLoadGivesThePathsBack)
{
    // ServerLocation::OtherComputer is written as WhereSQL 1, the "1)" closing the echoed INSERT.
    const InstallPaths first{"/srv/backups/", "D:\\Copy\\", "/mnt/copy/", "D:\\Data\\", ServerLocation::OtherComputer};
    records.save("BRANCH-SQL", first);
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{
                                "Создаем запись о сервере...", "INSERT INTO BaseServers (",
                                "NameServer, PathBackup, LocalPathForCopyBakup, NetWorkPathForCopyBakup,"
                                "LocalPathForInstallBase,WhereSQL)",
                                "VALUES ('BRANCH-SQL','/srv/backups/','D:\\Copy\\','/mnt/copy/','D:\\Data\\',", "1)",
                                "Готово!"}));
    // Cleared so the second save's lines are compared on their own.
    pane.clear();
    // Same server name with other paths: this save must update the one record, so servers() still
    // gives a single name.
    const InstallPaths second{"/srv/other/", "", "", "E:\\Data\\", ServerLocation::ThisComputer};
    records.save("BRANCH-SQL", second);
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{"Обновляем запись о сервере...", "Готово!"}));

    EXPECT_EQ(records.servers(), std::vector<std::string>{"BRANCH-SQL"});
    // The fallback `first` is passed in, yet the saved `second` comes back; for an unknown name
    // the result is nullopt rather than the fallback.
    EXPECT_EQ(records.load("BRANCH-SQL", first), second);
    EXPECT_EQ(records.load("OTHER", first), std::nullopt) << "no record: the fields stay";
}

// Names with LIKE wildcards or quotes match only their own record.
TEST_F(ServerRecords, EachNameMatchesOnlyItsOwnRecord)
{
    // SRV_1 and SRVX1, 100% and 1000, differ only where a LIKE wildcard stands, so an unescaped
    // pattern would match both; the quote and backslash test the quoting of the literal.
    const std::vector<std::string> names{"SRV_1", "SRVX1", "100%", "1000", "O'Neil", "HOST\\INST", "host!x"};
    for (std::size_t i = 0; i < names.size(); ++i)
        records.save(names[i], {"/b" + std::to_string(i) + "/", "", "", "", ServerLocation::ThisComputer});
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each re-save must update only its own record, and the load right after must return the
        // new folder.
        records.save(names[i], {"/again" + std::to_string(i) + "/", "", "", "", ServerLocation::ThisComputer});
        EXPECT_EQ(records.load(names[i], {})->backupFolder, "/again" + std::to_string(i) + "/") << names[i];
    }
    // A count equal to the names shows no re-save inserted a duplicate.
    EXPECT_EQ(records.servers().size(), names.size());
    // Removing SRV_1 takes one record; SRVX1, which an unescaped "_" would also match, is checked
    // to remain.
    records.remove("SRV_1");
    EXPECT_EQ(records.servers().size(), names.size() - 1);
    EXPECT_TRUE(records.load("SRVX1", {}).has_value());
}

TEST(ServerRecordStatements, AreTheTextsTheWindowSends)
{
    // The name goes into a quoted LIKE literal, and the text keeps its CRLF between the two lines.
    EXPECT_EQ(BaseServerRecord::loadStatement("BRANCH-SQL"),
              "SELECT PathBackup, LocalPathForCopyBakup, NetWorkPathForCopyBakup,LocalPathForInstallBase,WhereSQL FROM "
              "BaseServers\r\nWHERE NameServer like 'BRANCH-SQL'");
    // The quote in "a'" is doubled to 'a''' and OtherComputer becomes WhereSQL='1'.
    EXPECT_EQ(BaseServerRecord::updateLines("S", {"a'", "b", "c", "d", ServerLocation::OtherComputer}),
              (std::vector<std::string>{"UPDATE    BaseServers",
                                        "SET PathBackup= 'a''', LocalPathForCopyBakup='b', NetWorkPathForCopyBakup='c',",
                                        "LocalPathForInstallBase='d', WhereSQL='1'", "WHERE NameServer like 'S'"}));
}

// Plain backups: the database name with no extension after it, or ".bak"; archives: ".exe",
// ".zip", ".7z"; letter case ignored; sorted by name within each kind; folders never.
TEST(BackupSearchTest, FindsEachKindInPatternOrderSortedByName)
{
    TempFolder backups;
    for (const char* name : {"SRV_dbCatalog_05_03_2024", "127.0.0.1,1433_dbCatalog_01_03_2024", "DBCATALOG",
                             "dbCatalog.bak", "old.dbCatalog.BAK", "dbCatalog.zip", "dbCatalog_b.7z", "DbCatalog_a.7Z",
                             "dbCatalog.exe", "dbCatalog.txt", "dbReports.zip", "dbCatalog.bak.tmp", "catalog.zip"})
        backups.write(name, "x");
    // Folders, one of them named like an archive, must be left out of both searches.
    std::filesystem::create_directories(backups / "dbCatalog_folder");
    std::filesystem::create_directories(backups / "dbCatalog_dir.zip");
    RecordingLogSink pane;
    BackupSearch search(pane);

    // Kinds come in pattern order, no extension first and then ".bak", each sorted by name;
    // dbCatalog.txt, dbCatalog.bak.tmp, catalog.zip and dbReports.zip are not matches.
    EXPECT_EQ(search.FindBackup(backups.path(), "dbCatalog", false),
              (std::vector<std::string>{"127.0.0.1,1433_dbCatalog_01_03_2024", "DBCATALOG", "SRV_dbCatalog_05_03_2024",
                                        "dbCatalog.bak", "old.dbCatalog.BAK"}));
    // The pane's first line names the first backup in the result.
    EXPECT_EQ(pane.lines().front(), "Найден бэкап базы dbCatalog: 127.0.0.1,1433_dbCatalog_01_03_2024");
    pane.clear();
    // Archives in pattern order: ".exe", then ".zip", then the two ".7z" files sorted by name,
    // ".7Z" included.
    EXPECT_EQ(search.FindBackup(backups.path(), "dbCatalog", true),
              (std::vector<std::string>{"dbCatalog.exe", "dbCatalog.zip", "DbCatalog_a.7Z", "dbCatalog_b.7z"}));
    // The last line names the last archive in the result.
    EXPECT_EQ(pane.lines().back(), "Найден архив бэкапа базы dbCatalog: dbCatalog_b.7z");
    // No file carries dbExtraction, so the result is empty.
    EXPECT_TRUE(search.FindBackup(backups.path(), "dbExtraction", true).empty());
}

}  // namespace
}  // namespace zt::test
