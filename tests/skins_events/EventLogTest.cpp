// Sendlog in each operating mode: the exact statements, where they go, the file line, and
// what a failure leaves out. The local table is a real SQLite LocalBase.mdb; the central
// server is scripted.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EventsFixture.h"
#include "common/TextCodec.h"
#include "config/core/EventLog.h"

namespace zt {
namespace {

using test::crlf;
using test::RecordingPane;

// Twenty-two spaces, the indent in front of the column list in both the local and the central
// statement, so the expected pane lines and statements match what the log builds byte for byte.
const std::string Indent22(22, ' ');
// The central connection string put on the session; the remote-mode test checks that the recorded
// statement went over exactly this string, so fixture and assertion must share it.
const std::string CentralConnection =
    "Provider=SQLOLEDB.1;Data Source=central.example;User ID=branch;Password=x;Initial Catalog=ZarvelToolKit";

// Wires an EventLog to the shared context and a recording pane, and sets the session values that
// every expected statement embeds.
struct EventLogFixture : test::EventsFixture {
    RecordingPane pane;
    // Declared after pane because members are initialised in declaration order and the log takes
    // the pane by reference at construction.
    EventLog log{context, pane};

    EventLogFixture()
    {
        session.programVersion = "1.2.3";
        session.filialId = "57";
        session.internetIp = "203.0.113.9";
        session.centralConnectionString = CentralConnection;
    }
    // The log file sits in the program folder; hasLogFile lets failure tests assert that no line
    // was written without reading a file that may not exist.
    std::string logFile() const { return (folder / "ZarvelToolKit.log").string(); }
    bool hasLogFile() const { return std::filesystem::exists(folder / "ZarvelToolKit.log"); }
};

TEST(EventLog, LocalModeInsertsIntoLocalLogAndShowsTheThreeLinesInTheLocalBasePane)
{
    EventLogFixture f;
    // The local insert needs a base already upgraded to the current schema, since the distributed
    // 1.0 base has no LocalLog.
    f.createCurrentLocalBase();
    f.session.operatingMode = "Локальная";

    f.log.sendlog("Резервная копия базы ContingentF создана");

    // The date comes from the fixture's stopped clock (2024-03-05 09:07:02), written with dots,
    // and the statement's three lines land in the pane's content.
    EXPECT_EQ(f.pane.content, (std::vector<std::string>{
                                  "\t\t  INSERT INTO LocalLog",
                                  Indent22 + "(LogDate,LogText, Program)",
                                  "VALUES( '2024.03.05 09:07:02', 'Резервная копия базы ContingentF создана',"
                                  "'Зарвел-ИК Beta ver. 1.2.3')",
                              }));
    const auto rows = f.localRows("SELECT ID, LogDate, LogText, Program, FilialID, IP FROM LocalLog");
    ASSERT_EQ(rows.rows.size(), 1u);
    // ID 1 shows the upgraded table numbers its own rows; the insert supplies no ID.
    EXPECT_EQ(rows.rows[0][0].text(), "1");
    EXPECT_EQ(rows.rows[0][1].text(), "2024.03.05 09:07:02");
    EXPECT_EQ(rows.rows[0][2].text(), "Резервная копия базы ContingentF создана");
    EXPECT_EQ(rows.rows[0][3].text(), "Зарвел-ИК Beta ver. 1.2.3");
    // Column 4 is FilialID; the local statement names only LogDate, LogText and Program, so it
    // stays null.
    EXPECT_TRUE(rows.rows[0][4].isNull());
    // sql is the scripted central server; an empty statement list proves local mode never reaches
    // it.
    EXPECT_TRUE(f.sql.statements().empty());
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST(EventLog, RemoteAndHomeModesInsertIntoTheCentralLogTable)
{
    // Both modes take the central path; a fresh fixture per mode keeps recorded statements from
    // one iteration out of the other, and SCOPED_TRACE names the failing mode.
    for (const char* mode : {"Удаленная", "Домашний"}) {
        SCOPED_TRACE(mode);
        EventLogFixture f;
        f.session.operatingMode = mode;
        // The central statement is four lines joined by CRLF, starts with a Use line, and leaves
        // the date to the server's GETDATE() instead of the local clock.
        const std::string statement = crlf({
            "Use ZarvelToolKit",
            "\t\t  INSERT INTO [Log]",
            Indent22 + "(FilialID, LogDate,LogText, Program,IP)",
            "VALUES( 57, GETDATE() , 'Пароль филиала изменен','Зарвел-ИК Beta ver. 1.2.3', '203.0.113.9')",
        });
        // Scripts an answer of one for exactly this text, so any change in spacing or quoting no
        // longer meets the script.
        f.sql.count(statement, 1);

        f.log.sendlog("Пароль филиала изменен");

        ASSERT_EQ(f.sql.recorded().size(), 1u);
        EXPECT_EQ(f.sql.recorded()[0].connectionString, CentralConnection);
        EXPECT_EQ(f.sql.recorded()[0].statement, statement);
        // Central mode writes nothing to the pane, unlike local mode.
        EXPECT_TRUE(f.pane.history.empty());
        EXPECT_TRUE(f.dialogs.shown().empty());
    }
}

TEST(EventLog, TheAddressReadsUnknownUntilItHasBeenFound)
{
    EventLogFixture f;
    f.session.operatingMode = "Удаленная";
    // The placeholder address string goes into the IP column as it stands.
    f.session.internetIp = "Неизвестно";
    f.sql.count(crlf({"Use ZarvelToolKit", "\t\t  INSERT INTO [Log]", Indent22 + "(FilialID, LogDate,LogText, Program,IP)",
                          "VALUES( 57, GETDATE() , 'Вход','Зарвел-ИК Beta ver. 1.2.3', 'Неизвестно')"}),
                    1);
    f.log.sendlog("Вход");
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST(EventLog, QuotesInTextsAndAddressesAreStoredUnchanged)
{
    // The text carries quotes, a statement end and a comment marker; locally it must come back
    // unchanged, and centrally every single quote is doubled, so 'Main' becomes ''Main'' inside
    // one literal.
    const std::string text = "Сервер 'Main' недоступен'); DROP TABLE LocalLog; --";
    {
        EventLogFixture f;
        f.createCurrentLocalBase();
        f.session.operatingMode = "Локальная";
        f.log.sendlog(text);
        const auto rows = f.localRows("SELECT LogText FROM LocalLog");
        ASSERT_EQ(rows.rows.size(), 1u);
        EXPECT_EQ(rows.rows[0][0].text(), text);
        EXPECT_TRUE(f.dialogs.shown().empty());
    }
    {
        EventLogFixture f;
        f.session.operatingMode = "Удаленная";
        f.session.internetIp = "10.0.0.1'--";
        f.sql.count(crlf({"Use ZarvelToolKit", "\t\t  INSERT INTO [Log]",
                              Indent22 + "(FilialID, LogDate,LogText, Program,IP)",
                              "VALUES( 57, GETDATE() , 'Сервер ''Main'' недоступен''); DROP TABLE LocalLog; --',"
                              "'Зарвел-ИК Beta ver. 1.2.3', '10.0.0.1''--')"}),
                        1);
        f.log.sendlog(text);
        EXPECT_TRUE(f.dialogs.shown().empty());
    }
}

TEST(EventLog, FileLineIsAppendedInWindows1251WithCrLfWhenTheOptionIsOn)
{
    EventLogFixture f;
    // An empty mode is neither local nor central, so no table is written, yet the file line still
    // is.
    f.session.operatingMode = "";  // before the access check: no table, still the file
    f.settings.saveLogAction = true;

    f.log.sendlog("Запуск программы");
    // Moving the clock between the two calls shows each file line takes the time of its own call.
    f.clock.fixAt({2024, 12, 31, 23, 59, 58});
    f.log.sendlog("Файл 1.zip отправлен");

    // The file is compared as Windows-1251 bytes: date, tab, text and CRLF per entry, appended in
    // call order.
    EXPECT_EQ(f.folder.read("ZarvelToolKit.log"),
              TextCodec::utf8ToCp1251("2024.03.05 09:07:02\tЗапуск программы\r\n"
                                      "2024.12.31 23:59:58\tФайл 1.zip отправлен\r\n"));
    EXPECT_TRUE(f.sql.statements().empty());
    EXPECT_TRUE(f.pane.history.empty());
}

TEST(EventLog, NoFileLineWhenTheOptionIsOff)
{
    EventLogFixture f;
    f.createCurrentLocalBase();
    f.session.operatingMode = "Локальная";
    f.log.sendlog("Запуск программы");
    EXPECT_FALSE(f.hasLogFile());
}

TEST(EventLog, LocalFailureShowsItsDialogAndWritesNoFileLine)
{
    // With no base file the local insert fails; the third dialog line carries the database error,
    // which names the file.
    EventLogFixture f;  // no LocalBase.mdb
    f.session.operatingMode = "Локальная";
    f.settings.saveLogAction = true;
    f.dialogs.answerAlways(1);

    f.log.sendlog("Запуск программы");

    const auto dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    EXPECT_EQ(dialog.icon, "IconDialogError.jpg");
    EXPECT_EQ(dialog.caption1, "OK");
    EXPECT_TRUE(dialog.caption2.empty());
    EXPECT_TRUE(dialog.caption3.empty());
    ASSERT_EQ(dialog.lines.size(), 3u);
    EXPECT_EQ(dialog.lines[0],
              "Произошла ошибка при сохранении лога в локальную базу. Возможно локальная база не обновлена или не "
              "существует.");
    EXPECT_EQ(dialog.lines[1], "Описание ошибки:");
    EXPECT_NE(dialog.lines[2].find("LocalBase.mdb"), std::string::npos) << dialog.lines[2];
    // The pane already holds the three statement lines, because they are shown before the insert
    // is attempted.
    EXPECT_EQ(f.pane.content.size(), 3u) << "the statement is shown before it is sent";
    EXPECT_FALSE(f.hasLogFile());
    // The failed open must not leave an empty database behind.
    EXPECT_FALSE(std::filesystem::exists(f.localBaseFile())) << "a missing base is never created";
}

TEST(EventLog, LocalFailureOnABaseNotYetUpgraded)
{
    EventLogFixture f;
    // The 1.0 base lacks LocalLog, so the insert fails and the error text names that table.
    f.createDistributedLocalBase();  // version 1.0 has no LocalLog
    f.session.operatingMode = "Локальная";
    f.dialogs.answerAlways(1);
    f.log.sendlog("Запуск программы");
    ASSERT_EQ(f.dialogs.shown().size(), 1u);
    EXPECT_NE(f.dialogs.only().lines[2].find("LocalLog"), std::string::npos) << f.dialogs.only().lines[2];
}

TEST(EventLog, CentralFailureShowsItsDialogAndWritesNoFileLine)
{
    // Two ways the central insert fails: the scripted server rejects the statement, or an empty
    // branch number leaves no valid statement to send.
    struct Case {
        const char* what;
        std::string filialId;
        bool scriptedFailure;
    };
    for (const auto& c : {Case{"server refuses", "57", true}, Case{"branch number unknown", "", false}}) {
        SCOPED_TRACE(c.what);
        EventLogFixture f;
        f.session.operatingMode = "Удаленная";
        f.session.filialId = c.filialId;
        f.settings.saveLogAction = true;
        f.dialogs.answerAlways(1);
        if (c.scriptedFailure)
            f.sql.fail(crlf({"Use ZarvelToolKit", "\t\t  INSERT INTO [Log]",
                                 Indent22 + "(FilialID, LogDate,LogText, Program,IP)",
                                 "VALUES( 57, GETDATE() , 'Вход','Зарвел-ИК Beta ver. 1.2.3', '203.0.113.9')"}),
                           "Login failed for user 'branch'.");

        f.log.sendlog("Вход");

        const auto dialog = f.dialogs.only();
        EXPECT_EQ(dialog.caption, "Ошибка");
        EXPECT_EQ(dialog.icon, "IconDialogError.jpg");
        EXPECT_EQ(dialog.caption1, "OK");
        // Four lines; the fourth carries the server's error text when one came back.
        ASSERT_EQ(dialog.lines.size(), 4u);
        EXPECT_EQ(dialog.lines[0], "Произошла ошибка при получении ID Филиала с сервера Зарвел-ИК. Возможно сервер "
                                   "не работает или нет доступа к нему.");
        EXPECT_EQ(dialog.lines[1], "Проверьте так же подключение к Интернет и повторите попытку.");
        EXPECT_EQ(dialog.lines[2], "Расширенная ошибка:");
        if (c.scriptedFailure) {
            EXPECT_EQ(dialog.lines[3], "Login failed for user 'branch'.");
        } else {
            // With an empty branch number nothing is sent, yet the same dialog is shown.
            EXPECT_TRUE(f.sql.statements().empty()) << "no broken statement is sent";
        }
        // A failed central insert also skips the file line even though saving is on.
        EXPECT_FALSE(f.hasLogFile());
    }
}

TEST(EventLog, TheDemoBranchScriptAcceptsEveryEntry)
{
    EventLogFixture f;
    std::ifstream script(ZT_EVENTLOG_SCRIPT, std::ios::binary);
    // Loads the demo branch's JSON script from the build-defined path; two entries in each of two
    // modes make four statements, and the quoted file name must match the script after its quotes
    // are doubled.
    f.sql.addJson(std::string(std::istreambuf_iterator<char>(script), {}), "demo/sql/eventlog.json");
    for (const char* mode : {"Удаленная", "Домашний"}) {
        f.session.operatingMode = mode;
        f.log.sendlog("Файл 'КОД-1.zip' отправлен на сервер");
        f.log.sendlog("Вход");
    }
    EXPECT_EQ(f.sql.statements().size(), 4u);
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST(EventLog, AnUnwritableLogFileIsIgnored)
{
    EventLogFixture f;
    f.settings.saveLogAction = true;
    // A directory at the log file's path makes the append fail; sendlog must neither throw nor
    // show a dialog.
    std::filesystem::create_directory(f.folder / "ZarvelToolKit.log");
    EXPECT_NO_THROW(f.log.sendlog("Запуск программы"));
    EXPECT_TRUE(f.dialogs.shown().empty());
}

}  // namespace
}  // namespace zt
