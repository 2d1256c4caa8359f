// CheckAccessLevel over the access codes, the method chosen in the settings window, the
// presence of the local database and the answers of the web host and the central server.

#include <gtest/gtest.h>

#include <algorithm>

#include "access/AccessFixture.h"
#include "access/ScriptedHttpClient.h"
#include "config/core/AccessCheck.h"
#include "config/core/Addresses.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/PasswordReminder.h"

namespace zt::test {
namespace {

using namespace CentralSql;

// This connection string is what the web host serves in the Internet cases. It has a non-empty
// Data Source, so it passes isConnectionString.
const std::string InternetCentral =
    "Provider=SQLOLEDB.1;Data Source=central.test,1433;User ID=branch;Password=secret;Initial Catalog=ZarvelToolKit";
const Addresses Web = Addresses::defaults();
// The address sits between "CurIPAddress:" and "||"; from this page the check reads 203.0.113.7.
const std::string IpPage = "<td>CurIPAddress:203.0.113.7||</td>";

// The first lines of the dialogs the check can show.
const std::string NoAddress = "Произошла ошибка при получении адреса сервера Зарвел-Информационный комплекс.";
// Each expected dialog below is matched only by its first line.
const std::string NoFilialId =
    "Произошла ошибка при получении ID филиала. Возможно сервер не работает или нет доступа к нему.";
const std::string NoRow = "Произошла ошибка при уровня доступа. Возможно сервер не работает или нет доступа к нему.";
const std::string NoName = "Произошла ошибка при определении названия филиала.";
const std::string NoLocalBase = "Файл локальной базы \"LocalBase.mdb\" не найден в корневой папке програмы.";
const std::string Damaged = "Не удалось получить уровень доступа. Возможно файл настроек был поврежден.";
const std::string NoPassword = "Для вашего филиала еще не установлен пароль от программы.";

// Body serves InternetCentral followed by CRLF. Html serves a page with no connection string in
// it. NotFound registers nothing for the address file, so the request finds no answer.
enum class Answer { Body, NotFound, Html };

// One row of the table drives one run of the whole check. It gives the settings lines, whether the
// local base exists and how the web host answers, and lists everything the run is expected to
// produce.
struct AccessCase {
    const char* name;
    std::vector<std::string> settingsLines;
    // When true, the local base file is created before the run.
    bool localBase;
    Answer address;                 // what the web host answers for Address.txt
    std::vector<int> buttons;       // dialog answers, in order
    // expected
    std::string mode;
    std::string levelName;
    // Whether the result asks for the sign-in box.
    bool signInBox;
    bool student;
    // Whether the result asks to end the application.
    bool terminate;
    // The exact SQL statements expected, in the order they were sent.
    std::vector<std::string> statements;
    // The expected first line of each dialog shown, in order.
    std::vector<std::string> dialogs;
    // The URLs expected to be requested from the web host, in order.
    std::vector<std::string> urls;
    // The list returned for the user picker. A missing list compares as empty.
    std::vector<std::string> users;
};

// These are the five central statements for branch 305 in the order they are sent: branch id,
// branch name, branch row, level name, users.
const std::vector<std::string> Remote305{FilialId7305, Name305, Row305, Level5, Users305};
// The picker list starts with the level name and is followed by the branch's users. When the level
// name cannot be read, its first entry becomes the level number instead.
const std::vector<std::string> Users305Picker{"Администратор филиала", "Смирнова Ольга Викторовна",
                                              "Кузнецов Дмитрий Андреевич"};

std::vector<AccessCase> cases()
{
    const std::string file = Web.centralAddressFile();
    const std::string ip = Web.externalAddressPage();
    // The rows show a pattern. Code 0 fetches the address file and then the address page.
    // DontGetIP=1 skips the page. Code 1 requests no URLs. The local codes send no statement. A
    // local code with no local base shows a three-way dialog: answers 1 and 2 fall back to the two
    // remote modes, and answer 3 gives up.
    return {
        {"InternetLevel5", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=0"}, false, Answer::Body, {},
         "Удаленная", "Администратор филиала", true, false, false, Remote305, {}, {file, ip}, Users305Picker},
        {"InternetWithoutAddressLookup",
         {"UserID=7305", "ProfileDefault=Default", "LevelAccess=0", "DontGetIP=1"}, false, Answer::Body, {},
         "Удаленная", "Администратор филиала", true, false, false, Remote305, {}, {file}, Users305Picker},
        {"InternetHostUnreachable", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=0"}, false,
         Answer::NotFound, {1}, "", "", false, false, false, {}, {NoAddress}, {file}, {}},
        {"InternetAnswerIsNotAConnectionString", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=0"}, false,
         Answer::Html, {1}, "", "", false, false, false, {}, {NoAddress}, {file}, {}},
        {"Intranet", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=1"}, false, Answer::NotFound, {},
         "Удаленная", "Администратор филиала", true, false, false, Remote305, {}, {}, Users305Picker},
        {"Home", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=3"}, false, Answer::Body, {}, "Домашний",
         "Администратор филиала", true, false, false, Remote305, {}, {file, ip}, Users305Picker},
        {"BranchWithoutPassword", {"UserID=7407", "ProfileDefault=Default", "LevelAccess=1"}, false,
         Answer::NotFound, {1}, "Удаленная", "Новый филиал", false, false, false,
         {FilialId7407, Name407, Row407, Level2, Users407}, {NoPassword}, {}, {"Новый филиал"}},
        {"UnknownUserId", {"UserID=7999", "ProfileDefault=Default", "LevelAccess=1"}, false, Answer::NotFound, {1},
         "", "", false, false, false, {FilialId7999}, {NoFilialId}, {}, {}},
        {"NoProfileNoRemotePart", {"UserID=7305", "LevelAccess=1"}, false, Answer::NotFound, {}, "", "", false, false,
         false, {}, {}, {}, {""}},
        {"DeveloperWithoutLocalBase", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=RYTP"}, false,
         Answer::NotFound, {}, "Локальная", "Разработчик", true, false, false, {}, {}, {}, {"Разработчик"}},
        {"AdministratorWithLocalBase", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=OGHV"}, true,
         Answer::NotFound, {}, "Локальная", "Пользователь", true, false, false, {}, {}, {}, {"Пользователь"}},
        {"UserWithLocalBase", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=DTDRH"}, true, Answer::NotFound,
         {}, "Локальная", "Пользователь", true, false, false, {}, {}, {}, {"Пользователь"}},
        {"AdministratorFallsBackToInternet", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=OGHV"}, false,
         Answer::Body, {1}, "Удаленная", "Администратор филиала", true, false, false, Remote305, {NoLocalBase},
         {file, ip}, Users305Picker},
        {"UserFallsBackToIntranet", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=DTDRH"}, false,
         Answer::Body, {2}, "Удаленная", "Администратор филиала", true, false, false, Remote305, {NoLocalBase}, {},
         Users305Picker},
        {"AdministratorGivesUp", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=OGHV"}, false, Answer::Body,
         {3}, "", "", false, false, true, {}, {NoLocalBase}, {}, {}},
        {"Student", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=STD"}, true, Answer::Body, {}, "Локальная",
         "Студент", false, true, false, {}, {}, {}, {}},
        {"StudentWithoutLocalBase", {"UserID=7305", "ProfileDefault=Default", "LevelAccess=STD"}, false, Answer::Body,
         {1}, "Локальная", "Студент", false, false, true, {}, {NoLocalBase}, {}, {}},
        {"DamagedSettingsKept", {"UserID=7305", "ProfileDefault=Default", "LevelAccess="}, true, Answer::Body, {3}, "",
         "", false, false, false, {}, {Damaged}, {}, {}},
    };
}

class AccessCheckTable : public ::testing::TestWithParam<AccessCase> {};

TEST_P(AccessCheckTable, DecidesModeLevelBoxAndStatements)
{
    const AccessCase& c = GetParam();
    // Each case gets a fresh fixture, so no recorded statement, dialog or file carries over from
    // one case to the next.
    AccessFixture f;
    scriptCentralServer(f.sql);
    f.writeSettings(c.settingsLines);
    // The fixture's settings object is kept in step with whether a ProfileDefault line was written
    // to the file.
    const bool profileSet = std::find(c.settingsLines.begin(), c.settingsLines.end(), "ProfileDefault=Default") !=
                            c.settingsLines.end();
    f.settings.profileDefault = profileSet ? "Default" : "";
    if (c.localBase)
        f.createLocalBase();
    // Dialog answers are queued in the order the dialogs are expected to appear.
    for (int button : c.buttons)
        f.dialogs.thenAnswer(button);
    ScriptedHttpClient http;
    if (c.address == Answer::Body)
        http.body(Web.centralAddressFile(), InternetCentral + "\r\n");
    else if (c.address == Answer::Html)
        http.body(Web.centralAddressFile(), "<html><body>Site is under maintenance</body></html>");
    // The address page is always served; whether it is requested is left to the check and compared
    // through urls.
    http.body(Web.externalAddressPage(), IpPage);
    RecordingLogSink pane, status;

    const AccessCheckResult result = AccessCheck(f.context, &http, pane, status).run();

    EXPECT_EQ(f.session.operatingMode, c.mode);
    EXPECT_EQ(f.session.levelName, c.levelName);
    EXPECT_EQ(result.showSignInBox, c.signInBox);
    EXPECT_EQ(result.studentLayout, c.student);
    EXPECT_EQ(result.terminateApplication, c.terminate);
    // Statements are compared as a whole vector, so an extra, missing or reordered query fails the
    // case.
    EXPECT_EQ(f.sql.statements(), c.statements);
    EXPECT_EQ(f.dialogs.firstLines(), c.dialogs);
    EXPECT_EQ(http.requested(), c.urls);
    EXPECT_EQ(result.users.value_or(std::vector<std::string>{}), c.users);
    EXPECT_TRUE(f.mainLog.contains("Проверка авторизации..."));
    // The run counts as completed exactly when the final "check finished" line reached the main
    // log.
    EXPECT_EQ(result.completed, f.mainLog.contains("Проверка закончена..."));
}

INSTANTIATE_TEST_SUITE_P(Codes, AccessCheckTable, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AccessCheck, InternetTakesTheConnectionStringAndTheAddressFromTheWebHost)
{
    AccessFixture f;
    scriptCentralServer(f.sql);
    f.writeSettings({"UserID=7305", "ProfileDefault=Default", "LevelAccess=0"});
    ScriptedHttpClient http;
    // The body starts with a UTF-8 byte order mark and ends with CRLF. The stored connection
    // string must equal InternetCentral, so both are stripped.
    http.body(Web.centralAddressFile(), "\xEF\xBB\xBF" + InternetCentral + "\r\n");
    http.body(Web.externalAddressPage(), IpPage);
    RecordingLogSink pane, status;
    AccessCheck(f.context, &http, pane, status).run();

    EXPECT_EQ(f.session.centralConnectionString, InternetCentral);
    EXPECT_EQ(f.session.internetIp, "203.0.113.7");
    EXPECT_EQ(f.session.filialId, "305");
    EXPECT_EQ(f.session.filialName, "Кедровский филиал");
    EXPECT_EQ(f.session.levelAccess, "5");
    EXPECT_EQ(f.session.lastEnter, "2015-10-20 09:03:12");
    EXPECT_EQ(f.session.zipRating, "42");
    const auto recorded = f.sql.recorded();
    // Of the five queries, the first and the last go to the central server. The second goes to the
    // branch dictionary connection built from the profile.
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(recorded[0].connectionString, InternetCentral);
    EXPECT_EQ(recorded[1].connectionString, ConnectionStrings::branch(f.profile, "dbDictionary"));
    EXPECT_EQ(recorded[4].connectionString, InternetCentral);
    // The status sink shows only these three lines, in this order.
    EXPECT_EQ(status.lines(), (std::vector<std::string>{"Проверка авторизации...", "Определеяем внешний IP...",
                                                        "Получаем уровень доступа..."}));
}

TEST(AccessCheck, IntranetUsesTheBuiltInStringWithTheConfiguredServer)
{
    AccessFixture f;
    scriptCentralServer(f.sql);
    f.writeSettings({"UserID=7305", "ProfileDefault=Default", "LevelAccess=1"});
    // In the Intranet mode the server comes from the addresses file, and the built-in string is
    // built around it.
    f.folder.write(Addresses::FileName, "IntranetServer=127.0.0.1,14330\r\n");
    ScriptedHttpClient http;
    RecordingLogSink pane, status;
    AccessCheck(f.context, &http, pane, status).run();
    EXPECT_EQ(f.session.centralConnectionString, ConnectionStrings::intranetCentral("127.0.0.1,14330"));
    // No page is fetched in the Intranet mode, so the external address stays unknown.
    EXPECT_EQ(f.session.internetIp, "Неизвестно");
}

TEST(AccessCheck, AnAddressPageWithoutAnAddressLeavesTheAddressUnknown)
{
    AccessFixture f;
    scriptCentralServer(f.sql);
    f.writeSettings({"UserID=7305", "ProfileDefault=Default", "LevelAccess=0"});
    ScriptedHttpClient http;
    http.body(Web.centralAddressFile(), InternetCentral);
    // The markers are present but hold no address. The address is left unknown and the check still
    // goes on in remote mode.
    http.body(Web.externalAddressPage(), "CurIPAddress:<script>alert(1)</script>||");
    RecordingLogSink pane, status;
    AccessCheck(f.context, &http, pane, status).run();
    EXPECT_EQ(f.session.internetIp, "Неизвестно");
    EXPECT_TRUE(f.mainLog.contains("Не удалось определить IP адрес"));
    EXPECT_EQ(f.session.operatingMode, "Удаленная");
}

TEST(AccessCheck, DamagedSettingsAreDeletedWhenTheUserAgrees)
{
    AccessFixture f;
    f.writeSettings({"UserID=7305", "LevelAccess="});
    // Answer 1 is the "Да" button, which deletes the settings file.
    f.dialogs.thenAnswer(1);
    ScriptedHttpClient http;
    RecordingLogSink pane, status;
    AccessCheck(f.context, &http, pane, status).run();
    const DialogRequest dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Ошибка");
    EXPECT_EQ(dialog.caption1, "Да");
    EXPECT_EQ(dialog.caption3, "Нет");
    EXPECT_FALSE(f.settingsExist());
}

TEST(AccessCheck, ALocalCodeWithoutLocalBaseOffersTheTwoRemoteModes)
{
    AccessFixture f;
    f.writeSettings({"UserID=7305", "LevelAccess=OGHV"});
    // Answer 3 is the give-up button. The settings file stays, because the choice holds for this
    // run only.
    f.dialogs.thenAnswer(3);
    ScriptedHttpClient http;
    RecordingLogSink pane, status;
    AccessCheck(f.context, &http, pane, status).run();
    const DialogRequest dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Внимание");
    EXPECT_EQ(dialog.icon, "IconDialogDanger.jpg");
    EXPECT_EQ(dialog.caption1, "Удаленный режим через Интернет");
    EXPECT_EQ(dialog.caption2, "Удаленный режим через Zivozi");
    EXPECT_EQ(dialog.caption3, "Жаль");
    EXPECT_TRUE(f.settingsExist()) << "the choice holds for this run only";
}

TEST(AccessCheck, AFailingCentralServerStopsWithTheNoServerLine)
{
    AccessFixture f;
    f.sql.answer(FilialId7305, {"FilialID"}, {{SqlValue("305")}});
    f.sql.answer(Name305, {"Name"}, {{SqlValue("Кедровский филиал")}});
    // The branch id and name succeed, but the branch row fails with a server error. That error
    // text becomes the last line of the dialog.
    f.sql.fail(Row305, "Login failed for user 'ClientUser'.");
    f.writeSettings({"UserID=7305", "ProfileDefault=Default", "LevelAccess=1"});
    f.dialogs.thenAnswer(1);
    ScriptedHttpClient http;
    RecordingLogSink pane, status;
    const auto result = AccessCheck(f.context, &http, pane, status).run();
    const DialogRequest dialog = f.dialogs.only();
    EXPECT_EQ(dialog.lines, (std::vector<std::string>{NoRow,
                                                      "Вы можете попробовать работать в локальном режиме. Для этого в "
                                                      "настройках укажите режим авторизации - Локальный.",
                                                      "Расширенная ошибка:", "Login failed for user 'ClientUser'."}));
    EXPECT_TRUE(f.mainLog.contains(AccessCheck::NoServerLine));
    // A failed row lookup leaves no user list at all, not an empty one.
    EXPECT_FALSE(result.users.has_value());
}

// The level's name comes from a central table that not every central server has: when
// it cannot be read, the level number stands for the name and the check goes on.
TEST(AccessCheck, AnUnreadableLevelNameShowsTheLevelNumberAndTheCheckGoesOn)
{
    // These are the three ways the level name can be unreadable: the table is missing, there is no
    // row, or the name is null.
    enum class Lookup { NoTable, NoRow, NullName };
    for (const Lookup lookup : {Lookup::NoTable, Lookup::NoRow, Lookup::NullName}) {
        AccessFixture f;
        // The variant's Level5 answer is scripted before the shared script, so it is the one that
        // answers.
        if (lookup == Lookup::NoTable)
            f.sql.fail(Level5, "Invalid object name 'AccessLevel'.");
        else if (lookup == Lookup::NoRow)
            f.sql.answer(Level5, {"LevelName"}, {});
        else
            f.sql.answer(Level5, {"LevelName"}, {{SqlValue::null()}});
        scriptCentralServer(f.sql);  // the first rule that matches answers
        f.writeSettings({"UserID=7305", "ProfileDefault=Default", "LevelAccess=1"});
        ScriptedHttpClient http;
        RecordingLogSink pane, status;
        const auto result = AccessCheck(f.context, &http, pane, status).run();
        // Failures are labelled with the variant's index, 0 to 2.
        SCOPED_TRACE(static_cast<int>(lookup));
        EXPECT_TRUE(f.dialogs.shown().empty());
        EXPECT_TRUE(result.completed);
        EXPECT_TRUE(result.showSignInBox);
        EXPECT_EQ(f.session.levelAccess, "5");
        EXPECT_EQ(f.session.levelName, "5");
        EXPECT_EQ(f.session.operatingMode, "Удаленная");
        EXPECT_EQ(f.sql.statements(), Remote305);
        ASSERT_TRUE(result.users.has_value());
        EXPECT_EQ(result.users->front(), "5");
        // Exactly one log line must name the table and say that the level number is shown. For the
        // missing table, it also carries the server's message.
        int levelLines = 0;
        for (const auto& line : f.mainLog.lines())
            if (line.find("AccessLevel") != std::string::npos) {
                ++levelLines;
                EXPECT_NE(line.find("показан номер уровня"), std::string::npos) << line;
                if (lookup == Lookup::NoTable) {
                    EXPECT_NE(line.find("Invalid object name 'AccessLevel'."), std::string::npos) << line;
                }
            }
        EXPECT_EQ(levelLines, 1);
        EXPECT_FALSE(f.mainLog.contains(AccessCheck::NoServerLine));
    }
}

TEST(AccessCheck, AMissingBranchDictionaryIsReportedAndTheCheckGoesOn)
{
    AccessFixture f;
    // Only the branch name query fails. The check shows one dialog, puts a placeholder name in its
    // place, and still completes.
    f.sql.fail(Name305, "Cannot open database \"dbDictionary\" requested by the login.");
    scriptCentralServer(f.sql);  // the first rule that matches answers
    f.writeSettings({"UserID=7305", "ProfileDefault=Default", "LevelAccess=1"});
    f.dialogs.thenAnswer(1);
    ScriptedHttpClient http;
    RecordingLogSink pane, status;
    const auto result = AccessCheck(f.context, &http, pane, status).run();
    EXPECT_EQ(f.dialogs.firstLines(), std::vector<std::string>{NoName});
    EXPECT_EQ(f.session.filialName, "Не авторизовались");
    EXPECT_TRUE(result.completed);
    EXPECT_TRUE(pane.contains("Определение названия филиала..."));
}

TEST(AccessCheck, LevelTwoAsksForAPasswordAndOffersTheFirstPassword)
{
    AccessFixture f;
    scriptCentralServer(f.sql);
    // Branch 7407 has level 2, so the check asks for a first password.
    f.writeSettings({"UserID=7407", "ProfileDefault=Default", "LevelAccess=1"});
    f.dialogs.thenAnswer(1);
    ScriptedHttpClient http;
    RecordingLogSink pane, status;
    const auto result = AccessCheck(f.context, &http, pane, status).run();
    const DialogRequest dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Не установлен пароль");
    EXPECT_EQ(dialog.icon, "IconDialogWarning.jpg");
    // The result offers the first-password state, and the reminder line goes to both the main log
    // and the pane.
    EXPECT_EQ(result.passwordGroup, PasswordGroupState::firstPassword());
    EXPECT_TRUE(f.mainLog.contains(AccessCheck::SetPasswordLine));
    EXPECT_TRUE(pane.contains(AccessCheck::SetPasswordLine));
}

TEST(AccessCheck, HostileUserIdIsRefusedBeforeAnyStatement)
{
    AccessFixture f;
    // The user id carries extra text after the digits. It is refused before any statement is sent,
    // with the same dialog as an unknown id.
    f.writeSettings({"UserID=7305; drop table Filial", "ProfileDefault=Default", "LevelAccess=1"});
    f.dialogs.thenAnswer(1);
    ScriptedHttpClient http;
    RecordingLogSink pane, status;
    AccessCheck(f.context, &http, pane, status).run();
    EXPECT_TRUE(f.sql.statements().empty());
    EXPECT_EQ(f.dialogs.firstLines(), std::vector<std::string>{NoFilialId});
}

struct ConnectionTextCase {
    const char* text;
    bool accepted;
};

class ConnectionText : public ::testing::TestWithParam<ConnectionTextCase> {};

// A Data Source key with a non-empty value is required. The key's case does not matter. The key is
// not accepted when it is only the end of a longer word or inside an HTML page. Empty text is
// rejected.
TEST_P(ConnectionText, NeedsADataSource)
{
    EXPECT_EQ(AccessCheck::isConnectionString(GetParam().text), GetParam().accepted) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConnectionText,
    ::testing::Values(ConnectionTextCase{"Provider=SQLOLEDB.1;Data Source=host;Initial Catalog=ZarvelToolKit", true},
                      ConnectionTextCase{"data source=10.0.0.1,1433;User ID=u", true},
                      ConnectionTextCase{"Provider=SQLOLEDB.1;Data Source=;User ID=u", false},
                      ConnectionTextCase{"<html><title>Data Source=x</title>\n</html>", false},
                      ConnectionTextCase{"Provider=SQLOLEDB.1;User ID=u", false},
                      ConnectionTextCase{"MyData Source=host", false}, ConnectionTextCase{"", false}));

TEST(PasswordReminder, FollowsTheLevel)
{
    RecordingLogSink pane;
    // Level 2 offers the first password and writes the reminder line to the pane.
    EXPECT_EQ(PasswordReminder::remind("2", PasswordGroupState::hidden(), pane), PasswordGroupState::firstPassword());
    EXPECT_TRUE(pane.contains(AccessCheck::SetPasswordLine));
    pane.clear();
    // Level 3 offers a password change. Level 0 and a non-number keep the group hidden.
    EXPECT_EQ(PasswordReminder::remind("3", PasswordGroupState::hidden(), pane), PasswordGroupState::changePassword());
    EXPECT_EQ(PasswordReminder::remind("0", PasswordGroupState::hidden(), pane), PasswordGroupState::hidden());
    EXPECT_EQ(PasswordReminder::remind("x", PasswordGroupState::hidden(), pane), PasswordGroupState::hidden());
    // The pane was cleared after the level 2 call, so none of the last three calls wrote a line.
    EXPECT_TRUE(pane.lines().empty());
}

}  // namespace
}  // namespace zt::test
