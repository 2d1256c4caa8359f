// The local database upgrade on real SQLite files made from the distributed 1.0 script:
// the whole chain in one run, a current base left alone, a step that fails half-way rolled
// back and completed by a later run, and files that are not SQLite databases left untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EventsFixture.h"
#include "config/core/EventLog.h"
#include "dbservice/core/LocalBaseFile.h"
#include "dbservice/core/LocalBaseSchema.h"
#include "support/UnreadableFile.h"

namespace zt {
namespace {

using test::RecordingEvents;
using test::RecordingPane;

// The six step messages in order; tests compare leading and trailing slices of this list to tell
// which steps ran.
const std::vector<std::string> AllMessages{
    "Успешно обновил версию локальной базы до 2.0", "Успешно обновил версию локальной базы до 2.1",
    "Успешно обновил версию локальной базы до 3.0", "Успешно обновил версию локальной базы до 3.1",
    "Успешно обновил версию локальной базы до 4.0", "Успешно обновил версию локальной базы до 5.0",
};

// Runs the upgrade against the fixture's events, and reads the result back through SQLite's own
// catalog.
struct SchemaFixture : test::EventsFixture {
    RecordingPane pane;
    LocalBaseSchema schema{context, pane, events};

    std::vector<std::string> tables()
    {
        std::vector<std::string> names;
        // Excluding names starting with sqlite hides internal tables such as the one AUTOINCREMENT
        // creates; ordering by name keeps the comparison stable.
        for (const auto& row : localRows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                         "'sqlite%' ORDER BY name")
                                   .rows)
            names.push_back(row[0].text());
        return names;
    }
    std::vector<std::string> columns(const std::string& table)
    {
        std::vector<std::string> names;
        for (const auto& row : localRows("SELECT name FROM pragma_table_info('" + table + "')").rows)
            names.push_back(row[0].text());
        return names;
    }
    std::pair<std::string, std::string> info()
    {
        // at(0) throws when Info has no row, failing the test instead of reading past the end.
        const auto row = localRows("SELECT Ver, Build FROM Info").rows.at(0);
        return {row[0].text(), row[1].text()};
    }
};

TEST(LocalBaseSchema, DistributedBaseReachesBuildNineInOneRunWithSixMessages)
{
    SchemaFixture f;
    f.createDistributedLocalBase();

    const auto outcome = f.schema.upgrade();

    ASSERT_TRUE(outcome.succeeded()) << *outcome.error;
    // One run from 1.0 applies all six steps, and both the version labels and the Info row end at
    // 5.0, build 9.
    EXPECT_EQ(outcome.stepsApplied, 6);
    EXPECT_EQ(f.events.texts(), AllMessages);
    EXPECT_EQ(f.schema.labels(), (SchemaVersion{"5.0", "9"}));
    EXPECT_EQ(f.info(), (std::pair<std::string, std::string>{"5.0", "9"}));
    const auto variable = f.localRows("SELECT RequestID FROM Variable");
    ASSERT_EQ(variable.rows.size(), 1u);
    EXPECT_EQ(variable.rows[0][0].text(), "0");
    EXPECT_EQ(f.tables(), (std::vector<std::string>{"AppVersion", "BaseProgress", "BaseServers", "Info", "LocalLog",
                                                    "LocalUsers", "PayCodes", "Servers", "Variable"}));
    EXPECT_EQ(f.columns("LocalLog"),
              (std::vector<std::string>{"ID", "FilialID", "LogDate", "LogText", "Program", "IP"}));
    // Only the count is checked for BaseServers, 25 columns.
    EXPECT_EQ(f.columns("BaseServers").size(), 25u);
    EXPECT_EQ(f.columns("AppVersion"), (std::vector<std::string>{"App", "Path"}));
}

TEST(LocalBaseSchema, AutoNumberedKeysNumberTheRowsThemselves)
{
    SchemaFixture f;
    f.createDistributedLocalBase();
    ASSERT_TRUE(f.schema.upgrade().succeeded());
    // Rows inserted without a key get 1, then 2, showing each counter key became an auto-numbered
    // SQLite key.
    for (const char* insert : {"INSERT INTO LocalLog (LogText) VALUES ('a')", "INSERT INTO LocalLog (LogText) VALUES ('b')",
                               "INSERT INTO BaseServers (NameServer) VALUES ('s')",
                               "INSERT INTO LocalUsers (LocalUserName) VALUES ('u')"})
        f.localExecute(insert);
    EXPECT_EQ(f.localRows("SELECT ID FROM LocalLog ORDER BY ID").rows,
              (std::vector<SqlRow>{{SqlValue("1")}, {SqlValue("2")}}));
    EXPECT_EQ(f.localRows("SELECT ID FROM BaseServers").rows.at(0).at(0).text(), "1");
    EXPECT_EQ(f.localRows("SELECT LocalUserID FROM LocalUsers").rows.at(0).at(0).text(), "1");
}

TEST(LocalBaseSchema, PaneShowsTheVersionReadAndEveryStatementAsSent)
{
    SchemaFixture f;
    f.createDistributedLocalBase();
    ASSERT_TRUE(f.schema.upgrade().succeeded());

    // History keeps every line ever shown, while content keeps only the last replacement, which
    // ends as the two-line version query.
    const auto& h = f.pane.history;
    ASSERT_GE(h.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(h.begin(), h.begin() + 4),
              (std::vector<std::string>{"Получаем номер версии и билда...", "Select *", "From Info",
                                        "Проверяем какие скрипты надо поставить"}));
    // position yields h.size() for a line that never appeared, which is why the AUTOINCREMENT
    // check compares against h.size() to assert the line is present.
    auto position = [&](const std::string& line) { return std::find(h.begin(), h.end(), line) - h.begin(); };
    EXPECT_LT(position("CREATE TABLE Variable"), position("                      Build int NULL"));
    EXPECT_LT(position("SET Ver = '2.0', Build=4"), position("CREATE TABLE BaseProgress "));
    EXPECT_NE(position("\tID INTEGER PRIMARY KEY AUTOINCREMENT,"), static_cast<long>(h.size()));
    // No line shows counter: the pane displays statements after their translation for SQLite.
    EXPECT_EQ(std::count_if(h.begin(), h.end(), [](const auto& l) { return l.find("counter") != std::string::npos; }),
              0)
        << "the pane shows what SQLite received";
    EXPECT_EQ(f.pane.content, (std::vector<std::string>{"Select *", "From Info"}));
}

TEST(LocalBaseSchema, BaseAtBuildNineIsOnlyRead)
{
    SchemaFixture f;
    f.createDistributedLocalBase();
    ASSERT_TRUE(f.schema.upgrade().succeeded());
    f.events.clear();
    // The raw file bytes before the second run, to prove a current base is only read.
    const std::string before = f.folder.read("LocalBase.mdb");

    const auto outcome = f.schema.upgrade();

    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.stepsApplied, 0);
    EXPECT_TRUE(f.events.texts().empty());
    EXPECT_EQ(f.schema.labels(), (SchemaVersion{"5.0", "9"}));
    EXPECT_EQ(f.folder.read("LocalBase.mdb"), before);
}

TEST(LocalBaseSchema, VersionOneKeepsTheBuildLabel)
{
    SchemaFixture f;
    f.createDistributedLocalBase();
    // A 1.0 base reports its build label as "000".
    EXPECT_EQ(f.schema.readVersion(), (SchemaVersion{"1.0", "000"}));
}

// An obstacle makes one statement of a step fail; the step's earlier statements are
// rolled back, the base keeps the last complete step, and a run after removing the
// obstacle finishes the chain.
struct ObstacleCase {
    const char* name;
    std::string obstacle;
    std::string removal;
    // For a stop at 1.0 only Ver is compared, so Build is left empty here.
    std::pair<std::string, std::string> stoppedAt;  // Ver, Build
    // Empty when the failing step creates no table of its own before failing; counting an empty
    // name among the tables then always yields zero.
    std::string absentTable;                        // created by the failing step before it failed
    // Steps completed before the failing one: the expected stepsApplied and the number of leading
    // messages alike.
    std::size_t messagesBefore;
    const char* errorMentions;
};

class FailingStep : public testing::TestWithParam<ObstacleCase> {};

TEST_P(FailingStep, RollsBackAndALaterRunCompletes)
{
    const auto& c = GetParam();
    SchemaFixture f;
    f.createDistributedLocalBase();
    // The obstacle goes into the distributed base before the first run.
    f.localExecute(c.obstacle);

    const auto failed = f.schema.upgrade();

    ASSERT_FALSE(failed.succeeded());
    EXPECT_NE(failed.error->find(c.errorMentions), std::string::npos) << *failed.error;
    EXPECT_EQ(static_cast<std::size_t>(failed.stepsApplied), c.messagesBefore);
    EXPECT_EQ(f.events.texts(), std::vector<std::string>(AllMessages.begin(),
                                                       AllMessages.begin() + static_cast<long>(c.messagesBefore)));
    if (c.stoppedAt.first == "1.0") {
        EXPECT_EQ(f.localRows("SELECT Ver FROM Info").rows.at(0).at(0).text(), "1.0");
    } else {
        EXPECT_EQ(f.info(), c.stoppedAt);
    }
    const auto tables = f.tables();
    EXPECT_EQ(std::count(tables.begin(), tables.end(), c.absentTable), 0) << c.absentTable << " was not rolled back";

    // After the obstacle is removed, a second run must emit exactly the remaining messages and
    // reach 5.0, build 9.
    f.localExecute(c.removal);
    f.events.clear();
    const auto retried = f.schema.upgrade();

    ASSERT_TRUE(retried.succeeded()) << *retried.error;
    EXPECT_EQ(f.events.texts(), std::vector<std::string>(AllMessages.begin() + static_cast<long>(c.messagesBefore),
                                                       AllMessages.end()));
    EXPECT_EQ(f.info(), (std::pair<std::string, std::string>{"5.0", "9"}));
    // Exactly one Variable row, so the retried first step does not double the row inserted before
    // the rollback.
    EXPECT_EQ(f.localRows("SELECT count(*) FROM Variable").rows.at(0).at(0).text(), "1");
}

// Case 1 leaves the base at 1.0 with Variable rolled back; case 2 stops at 2.1 build 5, having
// created no table; case 3 stops at 3.1 build 7 with BaseServers rolled back. The last argument
// names each case.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, FailingStep,
    testing::Values(
        // Step 2.0: CREATE and INSERT succeed, then ALTER finds the column already there.
        ObstacleCase{"ThirdStatementOfTheFirstStep", "ALTER TABLE Info ADD Build int NULL",
                     "ALTER TABLE Info DROP COLUMN Build", {"1.0", ""}, "Variable", 0, "Build"},
        // Step 3.0: its table already exists.
        ObstacleCase{"TableOfTheThirdStep", "CREATE TABLE AppVersion (X int)", "DROP TABLE AppVersion", {"2.1", "5"},
                     "", 2, "AppVersion"},
        // Step 4.0: its table created, then the Info update meets a trigger that refuses.
        ObstacleCase{"InfoUpdateOfTheFifthStep",
                     "CREATE TRIGGER Refuse BEFORE UPDATE ON Info WHEN NEW.Build = 8 BEGIN SELECT RAISE(ABORT, "
                     "'Info is locked'); END",
                     "DROP TRIGGER Refuse", {"3.1", "7"}, "BaseServers", 4, "Info is locked"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ForeignFileCase {
    const char* name;
    std::string bytes;
    // Whether the dialog is expected to mention Jet.
    bool jet;
};

class ForeignLocalBase : public testing::TestWithParam<ForeignFileCase> {};

// A Jet file as an old installation left it: a page of zeros with the engine's name at byte 4.
std::string jetFile()
{
    // Each replacement keeps the 4096-byte size, since replaced and inserted lengths match.
    std::string bytes(4096, '\0');
    bytes.replace(0, 4, std::string("\x00\x01\x00\x00", 4));
    bytes.replace(4, 15, "Standard Jet DB");
    return bytes;
}

TEST_P(ForeignLocalBase, IsNeverModifiedAndTheMessageSaysWhatToDo)
{
    const auto& c = GetParam();
    SchemaFixture f;
    f.folder.write("LocalBase.mdb", c.bytes);
    f.dialogs.answerAlways(1);

    // The file check and the upgrade both meet the foreign file; only one dialog is expected
    // between them.
    const LocalBaseFile file(f.folder.path());
    EXPECT_EQ(file.state(), LocalBaseState::NotSqlite);
    EXPECT_FALSE(file.checkAtStartup(f.dialogs));
    const auto outcome = f.schema.upgrade();

    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    ASSERT_EQ(dialog.lines.size(), 3u);
    EXPECT_NE(dialog.lines[0].find(f.localBaseFile().string()), std::string::npos) << dialog.lines[0];
    EXPECT_NE(dialog.lines[0].find("не является базой данных SQLite"), std::string::npos);
    EXPECT_EQ(dialog.lines[0].find("Jet") != std::string::npos, c.jet) << dialog.lines[0];
    EXPECT_EQ(dialog.lines[1].rfind("Файл оставлен без изменений.", 0), 0u);
    EXPECT_EQ(dialog.lines[2], "Переименуйте или удалите этот файл и загрузите локальную базу из модуля обновлений.");
    ASSERT_FALSE(outcome.succeeded());
    EXPECT_NE(outcome.error->find(dialog.lines[0]), std::string::npos);
    EXPECT_TRUE(f.events.texts().empty());
    // Empty pane history shows the upgrade stops before running any query.
    EXPECT_TRUE(f.pane.history.empty()) << "not even the version is read";
    EXPECT_EQ(f.folder.read("LocalBase.mdb"), c.bytes);
    // No journal next to the base shows SQLite never began writing to it.
    EXPECT_FALSE(std::filesystem::exists(f.folder / "LocalBase.mdb-journal"));
}

// An empty file counts as not SQLite as well.
INSTANTIATE_TEST_SUITE_P(Files, ForeignLocalBase,
                         testing::Values(ForeignFileCase{"JetDatabase", jetFile(), true},
                                         ForeignFileCase{"TextFile", "this is not a database\r\n", false},
                                         ForeignFileCase{"EmptyFile", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A base the program may not read is reported as unreadable, with the reason, and is
// never called "not a SQLite database", whatever it holds.
TEST(LocalBaseFile, UnreadableFileIsReportedWithItsReason)
{
    // Covers a file with the SQLite header padded with zeros to 4096 bytes and a Jet file: being
    // unreadable must take precedence over what the content would say.
    for (const bool sqlite : {true, false}) {
        SchemaFixture f;
        if (sqlite)
            f.folder.write("LocalBase.mdb", std::string("SQLite format 3\0", 16) + std::string(4080, '\0'));
        else
            f.folder.write("LocalBase.mdb", jetFile());
        test::makeUnreadable(f.localBaseFile(), f.folder.path());
        f.dialogs.answerAlways(1);
        const LocalBaseFile file(f.folder.path());
        test::OrdinaryFileAccess ordinaryUser;

        EXPECT_EQ(file.state(), LocalBaseState::Unreadable);
        EXPECT_FALSE(file.checkAtStartup(f.dialogs));
        const auto outcome = f.schema.upgrade();

        const auto dialog = f.dialogs.only();
        EXPECT_EQ(dialog.caption, "Ошибка");
        ASSERT_EQ(dialog.lines.size(), 3u);
        EXPECT_NE(dialog.lines[0].find(f.localBaseFile().string()), std::string::npos) << dialog.lines[0];
        EXPECT_NE(dialog.lines[0].find("Не удалось прочитать"), std::string::npos) << dialog.lines[0];
        // The reason given by the operating system must appear in the first line.
        EXPECT_NE(dialog.lines[0].find("Permission denied"), std::string::npos) << dialog.lines[0];
        for (const auto& line : dialog.lines)
            EXPECT_EQ(line.find("SQLite"), std::string::npos) << line;
        ASSERT_FALSE(outcome.succeeded());
        EXPECT_NE(outcome.error->find(dialog.lines[0]), std::string::npos);
    }
}

TEST(LocalBaseFile, MissingFileWarnsWithThreeLinesAndIsNotCreated)
{
    SchemaFixture f;
    f.dialogs.answerAlways(1);
    EXPECT_FALSE(LocalBaseFile(f.folder.path()).checkAtStartup(f.dialogs));
    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Внимание");
    EXPECT_EQ(dialog.icon, "IconDialogWarning.jpg");
    EXPECT_EQ(dialog.caption1, "ОК");
    EXPECT_EQ(dialog.lines, (std::vector<std::string>{
                                "Файл локальной базы \"LocalBase.mdb\" не найден в корневой папке програмы.",
                                "Все функции связанные с локальной базой данных будут недоступны.",
                                "Загрузить локальную базу вы можете из модуля обновлений.",
                            }));
    // A missing base also fails the upgrade, and the attempt must not create the file.
    EXPECT_FALSE(f.schema.upgrade().succeeded());
    EXPECT_FALSE(std::filesystem::exists(f.localBaseFile()));
}

TEST(LocalBaseFile, ReadyWhenTheDistributedBaseIsThere)
{
    SchemaFixture f;
    f.createDistributedLocalBase();
    // A present 1.0 base passes the startup check silently.
    EXPECT_TRUE(LocalBaseFile(f.folder.path()).checkAtStartup(f.dialogs));
    EXPECT_TRUE(f.dialogs.shown().empty());
}

// In the local operating mode the first three messages find no LocalLog yet: each is
// reported and lost, as the event log does for any base that is not up to date; the
// last three are stored.
TEST(LocalBaseSchema, LocalModeRecordsTheMessagesOnceLocalLogExists)
{
    test::EventsFixture f;
    f.createDistributedLocalBase();
    f.session.operatingMode = "Локальная";
    f.dialogs.answerAlways(1);
    RecordingPane pane;
    EventLog log(f.context, pane);
    // The event log serves as the schema's event sink, so each step message goes through sendlog
    // in local mode.
    LocalBaseSchema schema(f.context, pane, log);

    ASSERT_TRUE(schema.upgrade().succeeded());

    // One error dialog for each of the first three messages, sent while LocalLog does not yet
    // exist.
    EXPECT_EQ(f.dialogs.shown().size(), 3u);
    const auto stored = f.localRows("SELECT LogText FROM LocalLog ORDER BY ID");
    EXPECT_EQ(stored.rows, (std::vector<SqlRow>{{SqlValue(AllMessages[3])},
                                                {SqlValue(AllMessages[4])},
                                                {SqlValue(AllMessages[5])}}));
}

TEST(LocalBaseSchema, TranslatesOnlyTheAutoNumberedKey)
{
    // Only the counter key line is rewritten; other types such as bit and the CRLF layout stay as
    // written, and the loop checks that no step statement still holds counter.
    EXPECT_EQ(LocalBaseSchema::forSqlite("CREATE TABLE T\r\n\t(\r\n\tID counter NOT NULL PRIMARY KEY,\r\n\tA bit NULL"),
              "CREATE TABLE T\r\n\t(\r\n\tID INTEGER PRIMARY KEY AUTOINCREMENT,\r\n\tA bit NULL");
    for (const auto& step : LocalBaseSchema::steps())
        for (const auto& statement : LocalBaseSchema::statementsOf(step))
            EXPECT_EQ(statement.find("counter"), std::string::npos) << statement;
}

}  // namespace
}  // namespace zt
