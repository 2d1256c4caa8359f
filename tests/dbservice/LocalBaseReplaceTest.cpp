// The downloaded local base put in place with the real archiver and a real SQLite file:
// the base that is open in the program is closed first, kept as LocalBase.mdb.bak and
// replaced whole; an archive whose base is not a SQLite database changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LocalBaseJet.h"
#include "dbservice/core/LocalBaseReplace.h"
#include "localbase/LocalBaseCreator.h"
#include "platform/mdbtools/MdbToolsJetReader.h"
#include "platform/process/ChildProcess.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "platform/sqlite/SqliteTableLoader.h"
#include "support/AppFixture.h"

namespace fs = std::filesystem;

namespace zt::test {
namespace {

// Each test starts with a real SQLite LocalBase.mdb in the fixture folder whose Marker table holds
// one row, 'old', and reads it back through a SqliteSqlClient made the context's local SQL.
class LocalBaseReplaceTest : public ::testing::Test, protected AppFixture {
protected:
    LocalBaseReplaceTest()
    {
        // With the real child-process runner, the archiver runs the located executable instead of
        // a scripted answer.
        launcher.runner = ChildProcess::run;
        // The single 'old' Marker row is what every test reads to tell which file now sits at
        // LocalBase.mdb.
        LocalBaseCreator::createFromText("CREATE TABLE Marker (Name TEXT); INSERT INTO Marker VALUES ('old');",
                                         folder / "LocalBase.mdb");
        // Makes this client the context's local SQL, the same one marker() reads through.
        useLocalSql(local);
    }

    // LocalBase.zip holding a LocalBase.mdb made from the script, or of the given bytes.
    void makeArchive(const std::string& script, const std::string& bytes = {})
    {
        // The base to archive is built in a separate source folder, so the archive holds a file
        // named LocalBase.mdb without touching the one in place.
        const fs::path source = folder / "source";
        fs::create_directories(source);
        // Empty bytes take the script path; non-empty bytes write an arbitrary file under the
        // base's name, which is how the tests feed in something that is not a SQLite database.
        if (bytes.empty())
            LocalBaseCreator::createFromText(script, source / "LocalBase.mdb");
        else
            std::ofstream(source / "LocalBase.mdb", std::ios::binary) << bytes;
        // Packs the source base into LocalBase.zip in the fixture folder, with a two-minute limit
        // on the archiver run; its output is shown if it fails.
        const auto made = ChildProcess::run({Archiver::locate(),
                                             {"a", "-tzip", "-bd", (folder / "LocalBase.zip").string(),
                                              (source / "LocalBase.mdb").string()},
                                             {}, std::chrono::minutes(2), nullptr});
        // ASSERT inside a void helper only returns from the helper, so a failed archive run is
        // reported here and the calling test goes on to its own checks.
        ASSERT_TRUE(made.succeeded()) << made.output;
    }

    std::string marker()
    {
        // Reads the first Marker row of the base in place; at() throws on an empty result, so a
        // missing row fails the test instead of reading past the end.
        return local.open("LocalBase.mdb", "SELECT Name FROM Marker").rows.at(0).at(0).text();
    }

    // The client works in the fixture folder, so a bare "LocalBase.mdb" names the base in place
    // while the backup is opened by its full path.
    SqliteSqlClient local{folder.path()};
    // Each test checks available() first, so a machine without the archiver fails at that
    // assertion.
    Archiver archiver{launcher, Archiver::locate()};
};

TEST_F(LocalBaseReplaceTest, TheOpenBaseIsKeptAsBackupAndTheNewOneIsReadAfterwards)
{
    ASSERT_TRUE(archiver.available());
    // Reading the marker first leaves the old file open in the client, so install has to replace a
    // base that is in use.
    ASSERT_EQ(marker(), "old");  // the client now keeps the old file open
    makeArchive("CREATE TABLE Marker (Name TEXT); INSERT INTO Marker VALUES ('new');");

    const ArchiveOutcome outcome = LocalBaseReplace(context, archiver).install(folder / "LocalBase.zip");

    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(marker(), "new") << "the connection to the replaced file was closed";
    // The replaced base is kept as LocalBase.mdb.bak, still a SQLite file holding its 'old'
    // marker.
    EXPECT_TRUE(LocalBaseReplace::isSqliteDatabase(folder / "LocalBase.mdb.bak"));
    EXPECT_EQ(local.open((folder / "LocalBase.mdb.bak").string(), "SELECT Name FROM Marker").rows.at(0).at(0).text(),
              "old");
}

TEST_F(LocalBaseReplaceTest, AnArchiveWithoutASqliteBaseChangesNothing)
{
    ASSERT_TRUE(archiver.available());
    // Each case puts a LocalBase.mdb of raw bytes in the archive and names a text the refusal
    // reason must contain.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // The explicit length 19 (4 leading bytes plus the 15 letters) is needed because the literal
    // starts with a NUL, which would otherwise end the string at once; 4000 zero bytes follow.
    const Case cases[] = {
        {"an Access file", std::string("\0\1\0\0Standard Jet DB", 19) + std::string(4000, '\0'), "Microsoft Access"},
        {"text", "LocalBase", "не является базой SQLite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts with no source folder and no archive, so a previous case's file cannot
        // end up in this one.
        fs::remove_all(folder / "source");
        fs::remove(folder / "LocalBase.zip");
        makeArchive({}, c.bytes);

        const ArchiveOutcome outcome = LocalBaseReplace(context, archiver).install(folder / "LocalBase.zip");

        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
        // A refused archive leaves the base reading 'old' and creates no backup.
        EXPECT_EQ(marker(), "old");
        EXPECT_FALSE(fs::exists(folder / "LocalBase.mdb.bak"));
    }
    // With the archive gone, install gets a path that does not exist and must fail the same way,
    // leaving the base unchanged.
    fs::remove(folder / "LocalBase.zip");
    const ArchiveOutcome missing = LocalBaseReplace(context, archiver).install(folder / "LocalBase.zip");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(marker(), "old");
}

// The network's reference base is a Jet file: it is imported and upgraded before it replaces
// anything, and the outcome says what was carried over.
TEST_F(LocalBaseReplaceTest, AJetBaseInTheArchiveIsImportedBeforeItReplacesAnything)
{
    ASSERT_TRUE(archiver.available());
    // The Jet case needs a reader for the Access file and a factory of SQLite table loaders on the
    // context before install.
    mdbtools::MdbToolsJetReader reader;
    context.jetReader = &reader;
    // The factory makes a fresh loader on each call, converted to the TableLoader pointer the
    // context holds.
    context.newTableLoader = [] { return std::unique_ptr<TableLoader>(std::make_unique<sqlite::SqliteTableLoader>()); };
    const fs::path source = folder / "source";
    fs::create_directories(source);
    jetgen::writeJetFile(source / "LocalBase.mdb", jetgen::localBaseJet({true, 0, 5}));
    // Archived by hand, because the base here is a generated Jet file rather than a script or a
    // byte string.
    const auto made = ChildProcess::run({Archiver::locate(),
                                         {"a", "-tzip", "-bd", (folder / "LocalBase.zip").string(),
                                          (source / "LocalBase.mdb").string()},
                                         {}, std::chrono::minutes(2), nullptr});
    ASSERT_TRUE(made.succeeded()) << made.output;

    LocalBaseReplace replace(context, archiver);
    const ArchiveOutcome outcome = replace.install(folder / "LocalBase.zip");

    ASSERT_TRUE(outcome.ok) << outcome.reason;
    // imported() reports the carried-over tables as name and row-count pairs; the third pair must
    // be PayCodes with 5 rows.
    ASSERT_TRUE(replace.imported().has_value());
    EXPECT_EQ(replace.imported()->rows.at(2), (std::pair<std::string, std::int64_t>("PayCodes", 5)));
    // The file in place is now SQLite, not the Jet file from the archive, and its Info row shows
    // version 5.0, build 9.
    EXPECT_TRUE(LocalBaseReplace::isSqliteDatabase(folder / "LocalBase.mdb"));
    const SqlResult info = local.open("LocalBase.mdb", "SELECT Ver, Build FROM Info");
    EXPECT_EQ(info.rows.at(0), (SqlRow{SqlValue("5.0"), SqlValue("9")}));
    EXPECT_EQ(local.open("LocalBase.mdb", "SELECT count(*) FROM PayCodes").rows.at(0).at(0).text(), "5");
    // The old SQLite base is still kept as the backup.
    EXPECT_EQ(local.open((folder / "LocalBase.mdb.bak").string(), "SELECT Name FROM Marker").rows.at(0).at(0).text(),
              "old");
}

TEST_F(LocalBaseReplaceTest, ADamagedJetBaseInTheArchiveChangesNothing)
{
    ASSERT_TRUE(archiver.available());
    mdbtools::MdbToolsJetReader reader;
    context.jetReader = &reader;
    context.newTableLoader = [] { return std::unique_ptr<TableLoader>(std::make_unique<sqlite::SqliteTableLoader>()); };
    // The Jet file is generated at a scratch path, read whole into memory and removed, so only its
    // bytes go on.
    std::string jet;
    {
        const fs::path whole = folder / "whole.mdb";
        jetgen::writeJetFile(whole, jetgen::localBaseJet());
        std::ifstream in(whole, std::ios::binary);
        jet.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove(whole);
    }
    // Only the first half of the file is archived, so it begins like a Jet base but the rest is
    // cut off.
    makeArchive({}, jet.substr(0, jet.size() / 2));

    const ArchiveOutcome outcome = LocalBaseReplace(context, archiver).install(folder / "LocalBase.zip");

    EXPECT_FALSE(outcome.ok);
    // The reason says the Microsoft Access base could not be carried over.
    EXPECT_NE(outcome.reason.find("не удалось перенести базу Microsoft Access"), std::string::npos) << outcome.reason;
    EXPECT_EQ(marker(), "old");
    EXPECT_FALSE(fs::exists(folder / "LocalBase.mdb.bak"));
    // The failed import also leaves at least one entry in the events record.
    EXPECT_FALSE(events.texts().empty());
}

}  // namespace
}  // namespace zt::test
