// The program version check through the scripted clients (central server and local base)
// with real PE files made by tools/pegen: the statements word for word, the grid, the
// notice, the event-log record, choosing a program's file, and publishing.

#include <gtest/gtest.h>

#include <fstream>

#include "PeImage.h"
#include "config/core/LocalBaseConnection.h"
#include "dbservice/VersionFixture.h"

namespace zt::test {
namespace {

// Fixture for AppVersionCheck. The members used here without being declared (context, folder, sql,
// localSql, dialogs, events, settings, session, dialogCount) come from VersionFixture. sql scripts
// the central server client and localSql scripts the local base client.
class AppVersionCheckTest : public VersionFixture, public ::testing::Test {
protected:
    RecordingLogSink pane;
    RecordingLogSink localPane;
    // check keeps the two panes it is given. They are declared above it, so they are constructed
    // first and outlive it. localPane receives the statements sent to the local base, which the
    // mixed-branch test looks for.
    AppVersionCheck check{context, pane, localPane};

    // Writes a real PE image named name.exe into the fixture folder, with the given file version
    // in its version resource, and returns its path. plus selects the PE32+ layout, so both image
    // formats pass through the version reader.
    std::string program(const std::string& name, const std::string& version, bool plus = false)
    {
        pegen::PeImageLayout imageLayout;
        imageLayout.pe32Plus = plus;
        // The language and code page of the version resource are fixed for every generated
        // program.
        imageLayout.language = 0x0419;
        imageLayout.codePage = 0x04E3;
        imageLayout.fileVersion = version;
        const auto file = folder.path() / (name + ".exe");
        pegen::writePeImage(file, imageLayout);
        return file.string();
    }

    void central(const std::vector<std::pair<std::string, std::string>>& apps)
    {
        std::vector<SqlRow> rows;
        for (const auto& [app, version] : apps)
            rows.push_back({SqlValue(app), SqlValue(version), SqlValue("2024.02.01"), SqlValue("ftp://zarvel/" + app)});
        sql.answer(AppVersionCheck::centralStatement(), {"App", "Version", "VersionDate", "DownLoadPath"}, rows);
    }

    // Scripts the local base's answer for one program. An empty result set, rather than a row
    // holding an empty string, is how the check meets a program that has no saved path.
    void localPath(const std::string& app, const std::optional<std::string>& path)
    {
        if (path)
            localSql.answer(AppVersionCheck::localPathStatement(app), {"Path"}, {{SqlValue(*path)}});
        else
            localSql.answer(AppVersionCheck::localPathStatement(app), {"Path"}, {});
    }

    // Every statement recorded by localSql must carry this connection string, built from the
    // fixture folder.
    std::string localConnection() const { return LocalBaseConnection::connectionString(folder.path()); }
};

// The scripted answers are keyed on these exact strings, including the CRLF breaks and the odd
// runs of spaces. Any change to the statement text must be made here too.
TEST_F(AppVersionCheckTest, StatementsAreSentWordForWord)
{
    EXPECT_EQ(AppVersionCheck::centralStatement(),
              "Use ZarvelToolKit\r\nSELECT App, Version, VersionDate, DownLoadPath FROM AppVersion\r\nOrder By APP");
    EXPECT_EQ(AppVersionCheck::localPathStatement("ZarvelStudent"),
              "Select Path\r\nFrom AppVersion\r\nWhere App like 'ZarvelStudent'");
    EXPECT_EQ(AppVersionCheck::localAppStatement("ZarvelStudent"),
              "Select App\r\nFrom AppVersion\r\nWhere App like 'ZarvelStudent'");
    EXPECT_EQ(AppVersionCheck::insertStatement("ZarvelStudent"),
              "  INSERT INTO AppVersion\r\n                      (App)\r\nVALUES     ('ZarvelStudent') ");
    EXPECT_EQ(AppVersionCheck::updatePathStatement("ZarvelStudent", "/srv/Programs/Student.exe"),
              "Update AppVersion\r\nSet Path = '/srv/Programs/Student.exe'\r\nWhere App like 'ZarvelStudent'");
    EXPECT_EQ(AppVersionCheck::publishStatement("2.4.1.0", "2024.03.05", "ZarvelStudent"),
              "Use ZarvelToolKit\r\nUPDATE AppVersion set Version = '2.4.1.0',VersionDate ='2024.03.05' Where App "
              "like 'ZarvelStudent'");
}

// Inside a LIKE pattern a quote is doubled and _ and % are bracketed, so "It's_100%" becomes
// 'It''s[_]100[%]'. The path in SET is not a pattern, so only its quote is doubled.
TEST_F(AppVersionCheckTest, HostileNamesAndPathsStayOneLiteral)
{
    EXPECT_EQ(AppVersionCheck::localPathStatement("It's_100%"),
              "Select Path\r\nFrom AppVersion\r\nWhere App like 'It''s[_]100[%]'");
    EXPECT_EQ(AppVersionCheck::insertStatement("It's"),
              "  INSERT INTO AppVersion\r\n                      (App)\r\nVALUES     ('It''s') ");
    EXPECT_EQ(AppVersionCheck::updatePathStatement("A", "/mnt/O'Brien/a.exe"),
              "Update AppVersion\r\nSet Path = '/mnt/O''Brien/a.exe'\r\nWhere App like 'A'");
}

// Five programs, each taking a different branch. Accounting is current as PE32+. Library is older
// (1.0 against 1.1). Missing points to an absent file. NoPath has no saved path. Notes is plain
// text, not a program.
TEST_F(AppVersionCheckTest, GridNoticeAndRecordOfAMixedBranch)
{
    central({{"Accounting", "2.0"}, {"Library", "1.1"}, {"Missing", "3.0"}, {"NoPath", "4.0"}, {"Notes", "5.0"}});
    const std::string accounting = program("Accounting", "2.0", true);
    const std::string library = program("Library", "1.0");
    const std::string notes = (folder.path() / "notes.exe").string();
    // Writing text into an .exe name makes the version read fail, rather than the file being
    // missing.
    std::ofstream(notes) << "not a program";
    localPath("Accounting", accounting);
    localPath("Library", library);
    localPath("Missing", (folder.path() / "gone.exe").string());
    localPath("NoPath", std::nullopt);
    localPath("Notes", notes);
    // The dialogs are scripted to return 1 for every prompt.
    dialogs.answerAlways(1);

    const AppVersionReadout readout = check.check();

    ASSERT_EQ(readout.rows.size(), 5u);
    EXPECT_EQ(readout.rows[0].branch, "2.0");
    EXPECT_EQ(readout.rows[0].path, accounting);
    EXPECT_EQ(readout.rows[0].link, "ftp://zarvel/Accounting");
    EXPECT_EQ(readout.rows[1].branch, "1.0");
    // A missing file shows this text as its branch version, and the row is still kept.
    EXPECT_EQ(readout.rows[2].branch, "Файл не найден");
    EXPECT_EQ(readout.rows[3].branch, "");
    EXPECT_EQ(readout.rows[3].path, "");
    // An unreadable file gets this text and, per the notice check below, is left out of the
    // notice.
    EXPECT_EQ(readout.rows[4].branch, "Не удалось прочитать");
    // A program without a local path is listed with its empty branch version; so is a missing
    // file; an unreadable file is not.
    EXPECT_EQ(dialogs.only().lines,
              (std::vector<std::string>{AppVersionCheck::NoticeLine, " - Library", " - Missing", " - NoPath"}));
    EXPECT_TRUE(pane.contains("Поиск приложения Accounting..."));
    EXPECT_TRUE(pane.contains("Поиск приложения Notes..."));
    EXPECT_TRUE(localPane.contains("Where App like 'Library'"));
    for (const auto& recorded : localSql.recorded())
        EXPECT_EQ(recorded.connectionString, localConnection());
    // Exactly one event record is written, and it names both programs whose branch could not be
    // read.
    ASSERT_EQ(events.texts().size(), 1u);
    EXPECT_TRUE(events.texts()[0].starts_with(AppVersionCheck::FailureLine)) << events.texts()[0];
    EXPECT_NE(events.texts()[0].find("Missing"), std::string::npos);
    EXPECT_NE(events.texts()[0].find("Notes"), std::string::npos);
}

// When every program matches, no dialog is shown and the success text is recorded.
TEST_F(AppVersionCheckTest, AllCurrentNoDialogAndTheSuccessRecord)
{
    central({{"Accounting", "2.0"}});
    localPath("Accounting", program("Accounting", "2.0"));
    check.check();
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил версии программного обеспечения."});
}

// A missing local path lands in the notice but does not turn the event record into a failure.
TEST_F(AppVersionCheckTest, ProgramWithoutLocalPathIsListedAndIsNoReadFailure)
{
    central({{"Tester", "1.0"}});
    localPath("Tester", std::nullopt);
    dialogs.answerAlways(1);
    const AppVersionReadout readout = check.check();
    EXPECT_EQ(readout.rows.at(0).branch, "");
    EXPECT_EQ(dialogs.only().lines, (std::vector<std::string>{AppVersionCheck::NoticeLine, " - Tester"}));
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно получил версии программного обеспечения."});
}

// When the central read fails, no rows are built and no dialog is shown. The server's message ends
// up both in the pane and in parentheses in the event text.
TEST_F(AppVersionCheckTest, FailedCentralReadRecordsAFailure)
{
    sql.fail(AppVersionCheck::centralStatement(), "Login failed");
    const AppVersionReadout readout = check.check();
    EXPECT_TRUE(readout.rows.empty());
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_TRUE(pane.contains("Не удалось прочитать версии программ из Зарвел-ИК: Login failed"));
    EXPECT_EQ(events.texts(),
              std::vector<std::string>{"Не удалось получить версии программного обеспечения: AppVersion в Зарвел-ИК "
                                       "(Login failed)"});
}

// A local read failure for A marks only A's row and keeps A's central version; B is still read. No
// dialog appears, since B is current and an unreadable row is not listed.
TEST_F(AppVersionCheckTest, FailedLocalReadMarksTheRowAndGoesOn)
{
    central({{"A", "1.0"}, {"B", "1.0"}});
    localSql.fail(AppVersionCheck::localPathStatement("A"), "no such table: AppVersion");
    localPath("B", program("B", "1.0"));
    const AppVersionReadout readout = check.check();
    EXPECT_EQ(readout.rows[0].branch, "Не удалось прочитать");
    EXPECT_EQ(readout.rows[0].central, "1.0");
    EXPECT_EQ(readout.rows[1].branch, "1.0");
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_TRUE(events.texts().at(0).starts_with(AppVersionCheck::FailureLine));
}

// settings.showSqlQuery makes the check echo the central statement into the pane after this
// prefix.
TEST_F(AppVersionCheckTest, CentralStatementIsEchoedWhenAsked)
{
    settings.showSqlQuery = true;
    central({});
    check.check();
    EXPECT_TRUE(pane.contains("Посылаем SQL Запрос: "));
    EXPECT_TRUE(pane.contains("SELECT App, Version, VersionDate, DownLoadPath FROM AppVersion"));
}

// An empty answer to localAppStatement means the program is not in the local base yet. So the
// insert must come before the path update, in exactly this order. The branch version is then read
// from the chosen file.
TEST_F(AppVersionCheckTest, ChoosingAFileAddsTheProgramAndSavesThePath)
{
    const std::string file = program("Tester", "6.1.0.3");
    localSql.answer(AppVersionCheck::localAppStatement("Tester"), {"App"}, {});
    localSql.count(AppVersionCheck::insertStatement("Tester"), 1);
    localSql.count(AppVersionCheck::updatePathStatement("Tester", file), 1);
    AppVersionRow row;
    row.app = "Tester";
    row.central = "6.0";
    const AppVersionRow chosen = check.choosePath(row, file);
    EXPECT_EQ(chosen.branch, "6.1.0.3");
    EXPECT_EQ(chosen.path, file);
    EXPECT_EQ(localSql.statements(),
              (std::vector<std::string>{AppVersionCheck::localAppStatement("Tester"),
                                        AppVersionCheck::insertStatement("Tester"),
                                        AppVersionCheck::updatePathStatement("Tester", file)}));
    EXPECT_EQ(pane.lines(), (std::vector<std::string>{"Выбранный файл : " + file, "Сохраняем путь в базе...",
                                                      "   Добавляем приложение в базе...",
                                                      "   Обновляем путь в базе..."}));
}

// A program the local base already holds gets only the lookup and the update, 2 statements, with
// no insert.
TEST_F(AppVersionCheckTest, ChoosingAFileOfAKnownProgramOnlyUpdatesThePath)
{
    const std::string file = program("Tester", "6.1");
    localSql.answer(AppVersionCheck::localAppStatement("Tester"), {"App"}, {{SqlValue("Tester")}});
    localSql.count(AppVersionCheck::updatePathStatement("Tester", file), 1);
    AppVersionRow row;
    row.app = "Tester";
    check.choosePath(row, file);
    EXPECT_EQ(localSql.statements().size(), 2u);
}

// The first two calls return NotAVersion and send nothing. Those are the not-found marker and an
// empty branch.
TEST_F(AppVersionCheckTest, PublishingOnlyAVersionAndOnlyWhenARowChanged)
{
    dialogs.answerAlways(1);
    EXPECT_EQ(check.publish("Tester", "Файл не найден").outcome, VersionPublication::Outcome::NotAVersion);
    EXPECT_EQ(check.publish("Tester", "").outcome, VersionPublication::Outcome::NotAVersion);
    EXPECT_TRUE(sql.statements().empty());

    // The scripted counts decide the outcome. Tester changes 1 row; Unknown changes 0, which
    // yields NoRow and the failure text in column2.
    sql.count(AppVersionCheck::publishStatement("6.1", "2024.03.05", "Tester"), 1);
    sql.count(AppVersionCheck::publishStatement("6.1", "2024.03.05", "Unknown"), 0);
    EXPECT_EQ(check.publish("Tester", "6.1").column2, "6.1");
    const VersionPublication none = check.publish("Unknown", "6.1");
    EXPECT_EQ(none.outcome, VersionPublication::Outcome::NoRow);
    EXPECT_EQ(none.column2, "Не удалось обновить");
    EXPECT_TRUE(pane.contains("В таблице AppVersion нет строки для программы Unknown."));

    // With levelAccess "4" the publish is refused before sending. The central statement count
    // stays at the 2 sent above.
    session.levelAccess = "4";
    EXPECT_EQ(check.publish("Tester", "6.1").outcome, VersionPublication::Outcome::NotAllowed);
    EXPECT_EQ(sql.statements().size(), 2u);
}

}  // namespace
}  // namespace zt::test
