// The sign-in of the main window: the password statement with ordinary and hostile
// passwords, the post-sign-in chain in order, the local mode without a server, and the
// other main-window steps that send SQL or start programs.

#include <gtest/gtest.h>

#include "access/AccessFixture.h"
#include "config/core/Addresses.h"
#include "config/core/ConnectionStrings.h"
#include "mainwindow/MainFakes.h"
#include "shell/core/MainActions.h"
#include "shell/core/MainExit.h"
#include "shell/core/MainLocalBaseGate.h"
#include "shell/core/MainProtocols.h"
#include "shell/core/MainSignIn.h"

namespace zt::test {
namespace {

// Every test session carries this connection string. The local-mode test clears it to show that no
// server is asked.
const std::string Central = "Provider=SQLOLEDB.1;Data Source=central.test;Initial Catalog=ZarvelToolKit";
// The update of the last sign-in time, scripted to report one affected row.
const std::string LastEnter = "use ZarvelToolKit\r\nUpdate Filial\r\nSet LastEnter = GETDATE()\r\nWhere FilialID = 305";
const std::string News =
    "use ZarvelToolKit\r\nSELECT TOP 5 NewsDate, NewsText,SourceNews\r\nFROM News\r\nORDER BY NewsDate DESC";

// Builds the sign-in statement around an already-escaped LIKE body. The text must match the
// scripted statements character for character, including the missing space before "and".
std::string signInFor(const std::string& likeBody)
{
    return "use ZarvelToolKit\r\nSelect LastEnter, ZIPRating, UserDC, PasswordDC,TimeExpiredDC  from Filial\r\n"
           "Where FilialPassword like  '" +
           likeBody + "'and FilialID = 305";
}

// The fixture defaults to level "5" in remote mode for branch 305. Sound 4's file is what a
// rejected password plays, found under the fixture folder's Sound directory.
struct SignInFixture : AccessFixture {
    RecordingView view;
    RecordingHooks hooks{mainLog};

    explicit SignInFixture(const std::string& level = "5", const char* mode = OperatingModeName::Remote)
    {
        session.filialId = "305";
        session.filialName = "Кедровский филиал";
        session.levelAccess = level;
        session.levelName = "Администратор филиала";
        session.operatingMode = mode;
        session.centralConnectionString = Central;
        settings.showSqlQuery = false;
        settings.soundOn = true;
        settings.sound(2).on = true;
        settings.sound(4).file = "error.wav";
    }
    // The DC++ values carry spaces around them so the tests can check that the session stores them
    // trimmed. Passing "" or "   " scripts a branch with no usable nick.
    void scriptAcceptedPassword(const std::string& userDc = " Kedrovsk305 ")
    {
        sql.answer(signInFor("demo2024"), {"LastEnter", "ZIPRating", "UserDC", "PasswordDC", "TimeExpiredDC"},
                   {{SqlValue("2015-10-20 09:03:12"), SqlValue("42"), SqlValue(userDc), SqlValue(" dc305pass "),
                     SqlValue("2016-09-01 00:00:00")}});
        sql.count(LastEnter, 1);
        sql.answer(News, {"NewsDate", "NewsText", "SourceNews"},
                   {{SqlValue("2015-10-20 10:00:00"), SqlValue("Открыт приём заявок."), SqlValue("2")}});
    }
    // Builds a fresh MainSignIn on each call over the fixture's context, view and hooks. User 0 is
    // the index the server check runs for.
    MainSignIn::Verdict signIn(const std::string& password, int user = 0)
    {
        return MainSignIn(context, view, hooks).signIn(password, user);
    }
};

struct PasswordCase {
    const char* name;
    std::string typed;
    std::string likeBody;  // how it must stand in the statement
};

class HostilePassword : public ::testing::TestWithParam<PasswordCase> {};

// The accepted password stays scripted next to the empty answer for the escaped body. The empty
// row set is what makes each case Rejected.
TEST_P(HostilePassword, MatchesOnlyItselfAndIsRefused)
{
    SignInFixture f;
    f.scriptAcceptedPassword();
    f.sql.answer(signInFor(GetParam().likeBody), {"LastEnter", "ZIPRating", "UserDC", "PasswordDC", "TimeExpiredDC"},
                 {});
    // One answer for the wrong-password dialog.
    f.dialogs.thenAnswer(1);

    EXPECT_EQ(f.signIn(GetParam().typed), MainSignIn::Verdict::Rejected);

    // Only the escaped sign-in statement was sent: a rejection neither updates the last sign-in
    // time nor reads the news.
    EXPECT_EQ(f.sql.statements(), std::vector<std::string>{signInFor(GetParam().likeBody)});
    const DialogRequest dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Неверный пароль");
    EXPECT_EQ(dialog.icon, "IconDialogDanger.jpg");
    EXPECT_EQ(dialog.caption1, "Повторить ввод пароля");
    ASSERT_EQ(dialog.lines.size(), 1u);
    // The dialog's single line names the branch number, the branch name and the support contact.
    EXPECT_NE(dialog.lines[0].find("305"), std::string::npos);
    EXPECT_NE(dialog.lines[0].find("Кедровский филиал"), std::string::npos);
    EXPECT_NE(dialog.lines[0].find(Addresses::defaults().supportContact), std::string::npos);
    // After a rejection the password field gets focus, nothing is enabled, the sign-in box stays,
    // the error sound plays and no event is recorded.
    EXPECT_TRUE(f.view.passwordFocused);
    EXPECT_TRUE(f.view.enabled.empty());
    EXPECT_FALSE(f.view.boxHidden);
    EXPECT_EQ(f.sound.played(), std::vector<std::string>{(f.folder / "Sound" / "error.wav").string()});
    EXPECT_TRUE(f.events.texts().empty());
}

// Each case pairs a typed password with its escaped LIKE body. % becomes [%], _ becomes [_], [
// becomes [[] and a quote is doubled, so "[a-z]%" becomes "[[]a-z][%]" and "' or 1=1 --" stays
// inside the quoted string.
INSTANTIATE_TEST_SUITE_P(Passwords, HostilePassword,
                         ::testing::Values(PasswordCase{"Wrong", "wrong-one", "wrong-one"},
                                           PasswordCase{"Percent", "%", "[%]"},
                                           PasswordCase{"Underscore", "demo202_", "demo202[_]"},
                                           PasswordCase{"Quote", "'", "''"},
                                           PasswordCase{"Bracket", "[a-z]%", "[[]a-z][%]"},
                                           PasswordCase{"QuoteThenCondition", "' or 1=1 --", "'' or 1=1 --"}),
                         [](const auto& info) { return std::string(info.param.name); });

// All three optional settings are on and a message is unread, so every step of the chain runs.
TEST(MainSignIn, ACorrectPasswordRunsTheChainInOrder)
{
    SignInFixture f;
    f.scriptAcceptedPassword();
    f.settings.checkVersionBase = true;
    f.settings.checkVersionProg = true;
    f.settings.countDcTrafficAtSignIn = true;
    f.hooks.unreadMessages = true;
    // One answer for the unread-messages notice.
    f.dialogs.thenAnswer(1);

    EXPECT_EQ(f.signIn("demo2024"), MainSignIn::Verdict::Accepted);

    // The hooks write into the same log as the chain, so this single list checks the order of
    // both. For example, the DC++ hub account is set up after "Открытие доступа..." and before
    // "Доступ разрешен!".
    EXPECT_EQ(f.mainLog.lines(), (std::vector<std::string>{
                                     "Проверка пароля...",
                                     "Пароль принят.",
                                     "Чтение данных...",
                                     "Отправка данных...",
                                     "Открытие доступа...",
                                     "[hook] DC++ hub account",
                                     "Доступ разрешен!",
                                     "Запуск проверки версии баз...",
                                     "[hook] base versions",
                                     "Запуск проверки версии ПО...",
                                     "[hook] program versions",
                                     "Отправка статистики отдачи трафика DC++...",
                                     "[hook] DC++ uploads",
                                     "Загрузка личных сообщений...",
                                     "[hook] personal messages",
                                     "Сбор новостей с сайта HelpDesk...",
                                     "[hook] help-desk news",
                                     "Загружаем новости.",
                                     "Готово!.",
                                 }));
    // Three statements in this order: the password check, the last sign-in update, then the news
    // query that fills the pane.
    EXPECT_EQ(f.sql.statements(), (std::vector<std::string>{signInFor("demo2024"), LastEnter, News}));
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Авторизировался как Администратор филиала"});
    // The DC++ values from the accepted row are stored in the session with their surrounding
    // spaces removed.
    EXPECT_EQ(f.session.userDc, "Kedrovsk305");
    EXPECT_EQ(f.session.passwordDc, "dc305pass");
    EXPECT_EQ(f.session.timeExpiredDc, "2016-09-01 00:00:00");
    EXPECT_TRUE(f.view.boxHidden);
    // The view received exactly the set MainActions computes for level 5 with the flag set to
    // true.
    EXPECT_EQ(f.view.enabled, MainActions::enabledBySignIn("5", true));
    EXPECT_NE(f.view.news.find("Открыт приём заявок."), std::string::npos);
    // The notice from an unread-messages result is the only dialog shown.
    EXPECT_EQ(f.dialogs.only().lines,
              std::vector<std::string>{
                  "Найдены непрочитанные личные сообщения. Вы можете их прочесть в Главное -> Уведомления"});
}

// Actions 13 and 42 are enabled only when the order-exchange option is on. answerAlways covers any
// dialog the chain shows in either run.
TEST(MainSignIn, TheOrderExchangeOptionOpensTheOrderWindows)
{
    for (bool option : {false, true}) {
        SCOPED_TRACE(option);
        SignInFixture f;
        f.scriptAcceptedPassword();
        f.settings.orderExchange = option;
        f.dialogs.answerAlways(1);
        ASSERT_EQ(f.signIn("demo2024"), MainSignIn::Verdict::Accepted);
        // Because enableActions merges sets, a count of 0 shows the action was never passed at
        // all.
        EXPECT_EQ(f.view.enabled.count(13), option ? 1u : 0u);
        EXPECT_EQ(f.view.enabled.count(42), option ? 1u : 0u);
    }
}

// Level 3 in home mode, with DC++ counting at sign-in turned off.
TEST(MainSignIn, HomeModeAtLevelThreeSkipsTheRemoteOnlySteps)
{
    SignInFixture f("3", OperatingModeName::Home);
    f.scriptAcceptedPassword("");
    f.settings.countDcTrafficAtSignIn = false;

    EXPECT_EQ(f.signIn("demo2024"), MainSignIn::Verdict::Accepted);

    const auto lines = f.mainLog.lines();
    // The DC++ hub account and the help-desk news steps are skipped here.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[hook] DC++ hub account"), 0) << "level 3 has no DC++ tab";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[hook] help-desk news"), 0);
    // The upload count still runs, but without its progress line, because the setting only decides
    // whether that line is written.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[hook] DC++ uploads"), 1) << "the count runs either way";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Отправка статистики отдачи трафика DC++..."), 0);
    EXPECT_EQ(f.view.enabled, MainActions::enabledBySignIn("3", false));
    // An empty nick at level 3 brings no notice, so no dialog appears at all.
    EXPECT_TRUE(f.dialogs.shown().empty()) << "no DC++ dialog below level 4";
}

// A nick made only of spaces counts as missing. At level 4 the branch is told so in a "Сообщение"
// dialog.
TEST(MainSignIn, ABranchWithoutDcNickIsToldAboveLevelThree)
{
    SignInFixture f("4");
    f.scriptAcceptedPassword("   ");
    f.dialogs.thenAnswer(1);
    EXPECT_EQ(f.signIn("demo2024"), MainSignIn::Verdict::Accepted);
    const DialogRequest dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "Сообщение");
    EXPECT_EQ(dialog.lines.front(),
              "К вашему филиалу не привязан логин DC++. Вы можете самостоятельно прописать логин в Настройках.");
}

// Local mode accepts any password at level "0" without sending SQL. Only four log lines are
// written and the local action set is enabled.
TEST(MainSignIn, TheLocalModeAsksNoServer)
{
    SignInFixture f("0", OperatingModeName::Local);
    f.session.levelName = "Разработчик";
    f.session.centralConnectionString.clear();

    EXPECT_EQ(f.signIn("anything"), MainSignIn::Verdict::Accepted);

    EXPECT_TRUE(f.sql.statements().empty());
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Авторизировался как Разработчик"});
    EXPECT_EQ(f.mainLog.lines(), (std::vector<std::string>{"Проверка пароля...", "Открытие доступа...",
                                                           "Доступ разрешен!", "Готово!."}));
    EXPECT_TRUE(f.view.boxHidden);
    EXPECT_EQ(f.view.enabled, MainActions::enabledByLocalSignIn());
}

// A sign-in for user index 2 is rejected without any statement reaching the server, through the
// same wrong-password dialog.
TEST(MainSignIn, AnotherUserOfTheBranchIsNotCheckedOnTheServer)
{
    SignInFixture f;
    f.dialogs.thenAnswer(1);
    EXPECT_EQ(f.signIn("demo2024", 2), MainSignIn::Verdict::Rejected);
    EXPECT_TRUE(f.sql.statements().empty());
    EXPECT_EQ(f.dialogs.only().caption, "Неверный пароль");
}

// A failing sign-in query gives Failed. The dialog shows the server's error text, and the view and
// events stay untouched.
TEST(MainSignIn, AServerFailureLeavesTheWindowAsItWas)
{
    SignInFixture f;
    f.sql.fail(signInFor("demo2024"), "Timeout expired");
    f.dialogs.thenAnswer(1);
    EXPECT_EQ(f.signIn("demo2024"), MainSignIn::Verdict::Failed);
    EXPECT_EQ(f.dialogs.only().lines, std::vector<std::string>{"Timeout expired"});
    EXPECT_TRUE(f.view.enabled.empty());
    EXPECT_FALSE(f.view.boxHidden);
    EXPECT_TRUE(f.events.texts().empty());
}

// The first confirmation is answered 3 and declines, so nothing is sent. The second is answered 1,
// which runs the procedure on the branch's dbRORUDResult connection and records success in the log
// and the events.
TEST(MainProtocols, CreatesAfterConfirmationAndRecordsTheOutcome)
{
    SignInFixture f;
    f.settings.showSqlQuery = false;
    const std::string statement = "Use dbRORUDResult\r\nexec sp_CreateProtocols";
    f.sql.count(statement, -1);
    f.dialogs.thenAnswer(3).thenAnswer(1);

    EXPECT_FALSE(MainProtocols::create(f.context)) << "declined";
    EXPECT_TRUE(f.sql.statements().empty());
    EXPECT_TRUE(MainProtocols::create(f.context));
    ASSERT_EQ(f.sql.recorded().size(), 1u);
    // The statement sent ends with a space after the procedure name.
    EXPECT_EQ(f.sql.recorded()[0].statement, "Use dbRORUDResult\r\nexec sp_CreateProtocols ");
    EXPECT_EQ(f.sql.recorded()[0].connectionString, ConnectionStrings::branch(f.profile, "dbRORUDResult"));
    EXPECT_TRUE(f.mainLog.contains("Протоколы были успешно созданы!"));
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Успешно создал протоколы в ZADUZU"});
    // The first confirmation dialog offers "Да" as its first button.
    EXPECT_EQ(f.dialogs.shown()[0].caption1, "Да");
}

// The connection is blamed only when it failed; a procedure the server refuses is shown
// with the server's words.
TEST(MainProtocols, AFailureIsShownAndRecorded)
{
    // A server error of class 16 shows the procedure failure with the server's message as extended
    // text. Class 20 shows only the fixed ConnectionFailed line.
    struct FailureCase {
        bool connection;
        std::vector<std::string> lines;
    };
    for (const FailureCase& c :
         {FailureCase{false,
                      {"Не удалось создать протоколы: сервер вернул ошибку процедуры sp_CreateProtocols.",
                       "Расширенная ошибка:", "Could not find stored procedure"}},
          FailureCase{true, {MainProtocols::ConnectionFailed}}}) {
        SignInFixture f;
        // Severity 20 and above is a failure that ends the connection.
        f.sql.addJson(R"({"rules": [{"sql": ["Use dbRORUDResult", "exec sp_CreateProtocols "],
                                     "error": {"class": )" + std::string(c.connection ? "20" : "16") +
                      R"(, "message": "Could not find stored procedure"}}]})");
        // Two answers: one for the confirmation and one for the error dialog that follows.
        f.dialogs.thenAnswer(1).thenAnswer(1);
        EXPECT_FALSE(MainProtocols::create(f.context));
        EXPECT_EQ(f.dialogs.shown().back().caption, "Ошибка");
        EXPECT_EQ(f.dialogs.shown().back().lines, c.lines);
        EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Не смог создать протоколы в ZADUZU"});
    }
}

// Without a local base, modules 46 and 16 are each refused with a dialog whose third line names
// the module. Once the base exists, module 46 is allowed and no further dialog appears.
TEST(MainLocalBaseGate, NamesTheModuleThatNeedsTheLocalBase)
{
    SignInFixture f;
    f.dialogs.answerAlways(1);
    EXPECT_FALSE(MainLocalBaseGate::allows(f.context, 46));
    EXPECT_FALSE(MainLocalBaseGate::allows(f.context, 16));
    const auto shown = f.dialogs.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].lines[2],
              "Модуль проверки версии ПО извлекает из локальной базы информацию об установленных ваших приложениях.");
    EXPECT_EQ(shown[1].lines[2],
              "Модуль восстановления баз извлекает из локальной базы информацию о профилях SQL серверов.");
    f.createLocalBase();
    EXPECT_TRUE(MainLocalBaseGate::allows(f.context, 46));
    EXPECT_EQ(f.dialogs.shown().size(), 2u);
}

// With no Update.now marker, nothing starts. With the marker, the archive and an executable
// updater, the updater starts with the program folder, the executable folder and the process id
// 4242 to wait for.
TEST(MainExit, APendingUpdateStartsTheUpdaterWithAnArgumentList)
{
    SignInFixture f;
    EXPECT_FALSE(MainExit::handOverToUpdater(f.context, 4242));
    EXPECT_TRUE(f.launcher.started.empty());
    f.folder.write("Update.now", "");
    f.folder.write("ZarvelIK.zip", "the release");
    // owner_all makes the script executable, which the updater launch needs here.
    std::filesystem::permissions(f.folder.write("zarvel-updater", "#!/bin/sh\n"), std::filesystem::perms::owner_all);
    EXPECT_TRUE(MainExit::handOverToUpdater(f.context, 4242));
    ASSERT_EQ(f.launcher.started.size(), 1u);
    EXPECT_EQ(f.launcher.started[0].program, (f.folder / "zarvel-updater").string());
    const std::string home = f.folder.path().string();
    EXPECT_EQ(f.launcher.started[0].arguments,
              (std::vector<std::string>{"--program-folder", home, "--executable-folder", home, "--wait-pid", "4242"}))
        << "the user closed the program: no restart";
}

// A marker with its archive but no updater program is not followed. The marker file is deleted,
// and the event text naming the missing updater is also written to the main log.
TEST(MainExit, AMarkerWithoutItsUpdaterIsRemovedAndLogged)
{
    SignInFixture f;
    f.folder.write("Update.now", "");
    f.folder.write("ZarvelIK.zip", "the release");
    EXPECT_FALSE(MainExit::handOverToUpdater(f.context, 4242));
    EXPECT_TRUE(f.launcher.started.empty());
    EXPECT_FALSE(std::filesystem::exists(f.folder / "Update.now"));
    ASSERT_FALSE(f.events.texts().empty());
    EXPECT_NE(f.events.texts().back().find("не найдена программа обновления"), std::string::npos);
    EXPECT_TRUE(f.mainLog.contains(f.events.texts().back()));
}

}  // namespace
}  // namespace zt::test
