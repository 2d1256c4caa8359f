// The Jet import end to end on generated Jet 4 files: the real mdbtools programs read them,
// a real SQLite file is built and upgraded, and the program folder changes only when all of
// it succeeded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "JetFile.h"
#include "LocalBaseJet.h"
#include "config/core/LocalBaseConnection.h"
#include "dbservice/core/JetImport.h"
#include "platform/Progress.h"
#include "platform/mdbtools/MdbToolsJetReader.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "platform/sqlite/SqliteTableLoader.h"
#include "support/AppFixture.h"

namespace fs = std::filesystem;

namespace zt::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using jetgen::JetType;
using jetgen::JetValue;

// Reports a stop request on every poll, so the import is stopped as soon as it consults the
// progress.
class StoppedProgress : public NullProgress {
public:
    bool stopRequested() const override { return true; }
};

// Reads the whole file as raw bytes so that files can be compared byte for byte.
std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists only the entry names directly inside the folder. A set makes the comparison independent of
// directory order.
std::set<std::string> listing(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The real mdbtools reader feeds a SQLite table loader and a SQLite client on the test folder. The
// clock is fixed so the kept copy of the original gets a known date stamp in its name.
class JetImportTest : public ::testing::Test, protected AppFixture {
protected:
    JetImportTest()
    {
        useLocalSql(local);
        context.jetReader = &reader;
        context.newTableLoader = [] { return std::unique_ptr<TableLoader>(std::make_unique<sqlite::SqliteTableLoader>()); };
        clock.fixAt({2014, 12, 22, 10, 30, 0});
    }

    fs::path base() const { return folder / "LocalBase.mdb"; }
    void writeBase(const jetgen::JetDatabase& database) { jetgen::writeJetFile(base(), database); }

    JetStartupOutcome importNow(Progress* progress = nullptr)
    {
        // With no progress passed, nothing can request a stop.
        return JetImport::importAtStartup(context, log, progress);
    }

    SqlResult query(const std::string& statement)
    {
        // Each query opens the local base through the same connection string the program uses.
        return local.open(LocalBaseConnection::connectionString(folder.path()), statement);
    }

    // The import failed, said why, and left the program folder exactly as it was.
    void expectFailedUntouched(const JetStartupOutcome& outcome, const std::string& before,
                               const std::set<std::string>& names, const std::string& reason)
    {
        // attempted true with imported false means the file was taken for a Jet base but not
        // carried over. The reason must contain the expected text, and original must not be empty.
        EXPECT_TRUE(outcome.attempted);
        EXPECT_FALSE(outcome.imported);
        EXPECT_THAT(outcome.reason, HasSubstr(reason));
        EXPECT_FALSE(outcome.original.empty());
        EXPECT_EQ(bytesOf(base()), before);
        EXPECT_EQ(listing(folder.path()), names);
    }

    // AppFixture is a base, so folder exists before this member uses it.
    SqliteSqlClient local{folder.path()};
    mdbtools::MdbToolsJetReader reader;
    RecordingLogSink log;
};

TEST_F(JetImportTest, TheLocalBaseOfAWindowsInstallationIsCarriedOverWhole)
{
    writeBase(jetgen::localBaseJet());
    const std::string original = bytesOf(base());

    const JetStartupOutcome outcome = importNow();

    ASSERT_TRUE(outcome.imported) << outcome.reason << " / " << outcome.original;
    EXPECT_EQ(outcome.summary.engine, JetEngine::Jet4);
    // ElementsAre checks order as well, so the summary lists the tables in this exact sequence
    // with their row counts.
    EXPECT_THAT(outcome.summary.rows,
                ElementsAre(Pair("Info", 1), Pair("Servers", 3), Pair("PayCodes", 12), Pair("Variable", 1),
                            Pair("BaseProgress", 2), Pair("AppVersion", 2), Pair("LocalLog", 40),
                            Pair("BaseServers", 2), Pair("LocalUsers", 0)));
    EXPECT_TRUE(outcome.summary.unknownTables.empty());
    // The original is kept beside the new base, byte for byte.
    EXPECT_EQ(outcome.summary.keptOriginal, folder / "LocalBase.jet-2014-12-22.mdb");
    EXPECT_EQ(bytesOf(folder / "LocalBase.jet-2014-12-22.mdb"), original);
    // Afterwards the folder holds only the new base and the kept original; the import leaves no
    // temporary files.
    EXPECT_EQ(listing(folder.path()), (std::set<std::string>{"LocalBase.mdb", "LocalBase.jet-2014-12-22.mdb"}));

    // Texts with Cyrillic and quotes, numbers, NULLs, a memo over 2 KB, dates, yes/no as 0/1.
    const SqlResult servers = query("SELECT NameServer, LoginServer, PasswordServer, FilialID, ServerID, Folder "
                                    "FROM Servers ORDER BY ServerID");
    ASSERT_EQ(servers.rows.size(), 3u);
    EXPECT_EQ(servers.rows[0][0].text(), "Центральный FTP");
    EXPECT_EQ(servers.rows[0][2].text(), "пароль'118");
    EXPECT_TRUE(servers.rows[1][1].isNull());
    EXPECT_EQ(servers.rows[2][4].text(), "4");
    EXPECT_EQ(servers.rows[2][5].text(), "\\\\SERVER\\Store\\Internal\\");
    const SqlResult log16 = query("SELECT ID, FilialID, LogDate, LogText, typeof(FilialID) FROM LocalLog "
                                  "WHERE ID IN (9, 11, 17) ORDER BY ID");
    ASSERT_EQ(log16.rows.size(), 3u);
    EXPECT_TRUE(log16.rows[0][1].isNull());  // row 9: no branch
    EXPECT_TRUE(log16.rows[1][2].isNull());  // row 11: no date
    EXPECT_EQ(log16.rows[2][2].text(), "2014.05.17 14:52:28");
    EXPECT_GT(log16.rows[2][3].text().size(), 3000u);
    EXPECT_THAT(log16.rows[2][3].text(), HasSubstr("Строка отчёта сервера №0."));
    EXPECT_EQ(log16.rows[2][4].text(), "integer");
    const SqlResult bits = query("SELECT ContingentF, dbStudentCase, CopyBase, DeleteBase, WhereSQL, "
                                 "NetWorkPathForCopyBakup FROM BaseServers ORDER BY ID");
    EXPECT_EQ(bits.rows[0][0].text(), "1");
    EXPECT_EQ(bits.rows[0][1].text(), "0");
    EXPECT_EQ(bits.rows[0][4].text(), "1");
    EXPECT_EQ(bits.rows[0][5].text(), "\\\\FILESRV\\Архив\\");
    // The imported base is upgraded to the program's version, so Info shows 5.0 build 9 and not
    // the file's own values.
    EXPECT_EQ(query("SELECT Ver, Build FROM Info").rows.at(0), (SqlRow{SqlValue("5.0"), SqlValue("9")}));
    // The program goes on adding to the carried-over log.
    local.execute(LocalBaseConnection::connectionString(folder.path()),
                  "INSERT INTO LocalLog (LogText) VALUES ('после переноса')");
    // The new row's id continues after the carried-over rows instead of restarting the sequence.
    EXPECT_EQ(query("SELECT max(ID) FROM LocalLog").rows.at(0).at(0).text(), "41");
}

TEST_F(JetImportTest, ADistributedBaseIsUpgradedAsAnOldSqliteBaseIs)
{
    // This older base has fewer tables, and the import upgrades it step by step. The event log
    // must show both the 2.0 and the 5.0 steps.
    writeBase(jetgen::localBaseJet({true, 0, 3}));

    const JetStartupOutcome outcome = importNow();

    ASSERT_TRUE(outcome.imported) << outcome.reason;
    EXPECT_THAT(outcome.summary.rows, ElementsAre(Pair("Info", 1), Pair("Servers", 3), Pair("PayCodes", 3)));
    EXPECT_EQ(query("SELECT Ver, Build FROM Info").rows.at(0), (SqlRow{SqlValue("5.0"), SqlValue("9")}));
    EXPECT_EQ(query("SELECT RequestID FROM Variable").rows.at(0).at(0).text(), "0");
    EXPECT_EQ(query("SELECT count(*) FROM LocalUsers").rows.at(0).at(0).text(), "0");
    const auto texts = events.texts();
    EXPECT_THAT(texts, Contains("Успешно обновил версию локальной базы до 2.0"));
    EXPECT_THAT(texts, Contains("Успешно обновил версию локальной базы до 5.0"));
}

TEST_F(JetImportTest, UnknownTablesAndColumnsAreNamedNotDroppedSilently)
{
    jetgen::JetDatabase database = jetgen::localBaseJet({true, 0, 1});
    jetgen::JetTable& notes = database.tables.emplace_back();
    notes.name = "Заметки";
    notes.columns.push_back({"Текст", JetType::Text, 50, false});
    notes.rows.emplace_back().emplace_back(std::in_place_type<std::string>, "своя таблица");
    // The extra value is appended to the first PayCodes row so the row stays as wide as its
    // columns.
    database.tables[2].columns.push_back({"Comment", JetType::Text, 50, false});  // PayCodes
    database.tables[2].rows[0].emplace_back(std::in_place_type<std::string>, "лишний столбец");
    writeBase(database);

    const JetStartupOutcome outcome = importNow();

    // Unknown content does not fail the import. It is named in the summary, the events, the log
    // and the user message, and the known PayCodes row still arrives.
    ASSERT_TRUE(outcome.imported) << outcome.reason;
    EXPECT_THAT(outcome.summary.unknownTables, ElementsAre("Заметки"));
    EXPECT_THAT(outcome.summary.unknownColumns, ElementsAre("PayCodes.Comment"));
    EXPECT_THAT(events.texts(), Contains(HasSubstr("Таблица \"Заметки\"")));
    EXPECT_TRUE(log.contains("Столбец \"Comment\" таблицы \"PayCodes\" локальной базы Access неизвестен программе и "
                             "не перенесён"));
    const auto message = JetImport::importedMessage(outcome.summary);
    EXPECT_THAT(message, Contains("Неизвестные программе таблицы не перенесены: Заметки."));
    EXPECT_THAT(message, Contains("    PayCodes — 1"));
    EXPECT_EQ(query("SELECT PayCode FROM PayCodes").rows.size(), 1u);
}

TEST_F(JetImportTest, AFileThatCannotBeReadChangesNothing)
{
    writeBase(jetgen::localBaseJet());
    const std::string whole = bytesOf(base());
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string holed = whole;  // the data page of LocalLog's fourth row overwritten: rows go missing
    // Dividing by 4096 and multiplying back rounds the marker's offset down to the start of its
    // 4096-byte page. If the marker is not found, npos stays huge and the ASSERT_LT stops the
    // test.
    const std::size_t page = whole.find("\xff\xfe" "10.0.3.7") / 4096 * 4096;
    ASSERT_LT(page, whole.size());
    holed.replace(page, 4096, std::string(4096, '\0'));
    const Case cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2), "файл повреждён или не является базой Microsoft Access"},
        {"header only", whole.substr(0, 4096), "файл повреждён или не является базой Microsoft Access"},
        {"a page lost", holed, "строк из 40: файл повреждён"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, and the listing is taken after the file is
        // written. That way only the case's own file counts as the untouched state.
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        std::ofstream(base(), std::ios::binary) << c.bytes;
        const auto names = listing(folder.path());

        const JetStartupOutcome outcome = importNow();

        expectFailedUntouched(outcome, c.bytes, names, c.reason);
    }
}

TEST_F(JetImportTest, AnAccessFileThatIsNotALocalBaseIsRefused)
{
    jetgen::JetTable other;
    other.name = "Orders";
    other.columns.push_back({"Number", JetType::Long, 0, false});
    // The file is a valid Jet file but lacks the Info table, so it is refused and left as it was.
    writeBase(jetgen::JetDatabase{{other}});
    const std::string before = bytesOf(base());

    expectFailedUntouched(importNow(), before, {"LocalBase.mdb"}, "нет таблицы Info");
}

TEST_F(JetImportTest, StopEndsTheImportAndChangesNothing)
{
    writeBase(jetgen::localBaseJet());
    const std::string before = bytesOf(base());
    StoppedProgress stop;

    expectFailedUntouched(importNow(&stop), before, {"LocalBase.mdb"}, "остановлен пользователем");
}

TEST_F(JetImportTest, AnEarlierKeptCopyIsNeverOverwritten)
{
    // A copy with today's kept name already exists, so the new one gets the "-2" suffix and the
    // earlier file keeps its contents. The check then confirms the new copy is still a Jet 4 file.
    std::ofstream(folder / "LocalBase.jet-2014-12-22.mdb") << "earlier";
    writeBase(jetgen::localBaseJet({true, 0, 1}));

    const JetStartupOutcome outcome = importNow();

    ASSERT_TRUE(outcome.imported) << outcome.reason;
    EXPECT_EQ(outcome.summary.keptOriginal, folder / "LocalBase.jet-2014-12-22-2.mdb");
    EXPECT_EQ(bytesOf(folder / "LocalBase.jet-2014-12-22.mdb"), "earlier");
    EXPECT_EQ(JetImport::engineOf(folder / "LocalBase.jet-2014-12-22-2.mdb"), JetEngine::Jet4);
}

TEST_F(JetImportTest, OnlyJetAndAceFilesAreImported)
{
    struct Case {
        const char* name;
        std::string header;
        JetEngine engine;
    };
    const std::string tail(8, '\0');
    // The explicit lengths keep the embedded NULs. The byte after the 20-byte signature selects
    // the engine: 0 for Jet 3, 1 for Jet 4 and 2 for ACE. A SQLite header or a file too short to
    // hold the signature gives None.
    const Case cases[] = {
        {"Jet 3", std::string("\0\1\0\0Standard Jet DB\0", 20) + std::string(1, '\0') + tail, JetEngine::Jet3},
        {"Jet 4", std::string("\0\1\0\0Standard Jet DB\0", 20) + std::string(1, '\1') + tail, JetEngine::Jet4},
        {"ACE", std::string("\0\1\0\0Standard ACE DB\0", 20) + std::string(1, '\2') + tail, JetEngine::Ace},
        {"SQLite", std::string("SQLite format 3\0", 16) + tail + tail, JetEngine::None},
        {"short", "Standard", JetEngine::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(base(), std::ios::binary | std::ios::trunc) << c.header;
        EXPECT_EQ(JetImport::engineOf(base()), c.engine);
    }
    // A SQLite base is not touched at start-up.
    EXPECT_FALSE(importNow().attempted);
}

}  // namespace
}  // namespace zt::test
