// The program's windows on the offscreen platform, wired as the program entry wires them,
// with the central server scripted: start-up, the access check filling the main window,
// the sign-in, an action opening its module and the way back to the main window.

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "dbservice/core/SelfUpdate.h"

#include "access/AccessFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/ui/TFISCOAMarks.h"
#include "access/ScriptedHttpClient.h"
#include "app/Windows.h"
#include "config/core/AccessCheckResult.h"
#include "config/core/Addresses.h"
#include "config/core/LocalBaseConnection.h"
#include "dbservice/ui/TFBaseBackUp.h"
#include "localbase/LocalBaseCreator.h"
#include "notify/core/HelpDeskNews.h"
#include "notify/core/PersonalMessages.h"
#include "notify/ui/TFMessages.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "shell/core/MainActions.h"
#include "shell/ui/MainActionSet.h"
#include "shell/ui/MainNewsPane.h"
#include "shell/ui/MainSignInBox.h"
#include "shell/ui/QtDialogs.h"
#include "shell/ui/TFLogo.h"
#include "shell/ui/TFMain.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

// Upper bound in milliseconds for each qWaitFor while the windows start up and the sign-in runs.
constexpr int WaitMs = 15000;

// The same text signInFor("demo2024") builds in the sign-in tests.
const std::string SignIn305 =
    "use ZarvelToolKit\r\nSelect LastEnter, ZIPRating, UserDC, PasswordDC,TimeExpiredDC  from Filial\r\n"
    "Where FilialPassword like  'demo2024'and FilialID = 305";

// Builds the real program windows over a SQLite local base and a scripted central server, with the
// main log forwarded into the main window's pane.
class MainWindowFlow : public ::testing::Test, protected AccessFixture {
protected:
    MainWindowFlow()
    {
        useLocalSql(localBase);
        useMainLog(mainLogPane);
        // Creates the local base file in the test folder from the schema script before any window
        // opens.
        LocalBaseCreator::createFromScript(ZT_LOCALBASE_SCRIPT, folder / LocalBaseConnection::FileName);
        // The sign-in counts DC++ uploads: the client's folders stay inside the test's folder.
        folder.write("Settings.ini", "UserID=7305\r\nProfileDefault=Default\r\nShowSQLQuery=0\r\nLevelAccess=1\r\nSoundOn=0\r\n"
                                     "DCInstallDir=" + (folder / "dc").string() + "\r\nDCUserFolder=" +
                                         (folder / "dc").string() + "\r\n");
        scriptCentralServer(sql);
        // The update window checks the version when it is created (CheckUpdate is 2 by
        // default): the central server names the running one, so there is nothing new.
        session.programVersion = "1.0.0.1";
        sql.answer(SelfUpdate::latestVersionStatement(), {"Version"}, {{SqlValue("1.0.0")}});
        // The accepted row here has no padding around the DC++ values.
        sql.answer(SignIn305, {"LastEnter", "ZIPRating", "UserDC", "PasswordDC", "TimeExpiredDC"},
                   {{SqlValue("2015-10-20 09:03:12"), SqlValue("42"), SqlValue("Kedrovsk305"), SqlValue("dc305pass"),
                     SqlValue("2016-09-01 00:00:00")}});
        sql.count("use ZarvelToolKit\r\nUpdate Filial\r\nSet LastEnter = GETDATE()\r\nWhere FilialID = 305", 1);
        sql.answer("use ZarvelToolKit\r\nSELECT TOP 5 NewsDate, NewsText,SourceNews\r\nFROM News\r\nORDER BY NewsDate DESC",
                   {"NewsDate", "NewsText", "SourceNews"},
                   {{SqlValue("2015-10-20 10:00:00"), SqlValue("Открыт приём заявок на зимнюю сессию."), SqlValue("2")}});
        scriptMessagesAndNews();
        // The help-desk news collection fetches its pages through this scripted HTTP client.
        context.http = &http;
        // Creates the windows as the program entry does. This comes last because the scripted
        // answers above must be in place before creation starts any checks.
        windows.createProgramEntryWindows();
    }

    // The chain's personal messages (one unread) and the help-desk site with one news item.
    void scriptMessagesAndNews()
    {
        sql.answer(PersonalMessages::listStatement("305"),
                   {"MessageID", "FilialFrom", "MessageType", "MessageHeader", "MessageText", "MessageStatus",
                    "DateSend", "Name"},
                   {{SqlValue("501"), SqlValue("218"), SqlValue("1"), SqlValue("Нужен продукт ЭКО01-03"),
                     SqlValue("Поделитесь архивом."), SqlValue("0"), SqlValue("2015-10-19 13:10:00"),
                     SqlValue("Озёрский филиал")}});
        const Addresses addresses = Addresses::defaults();
        // Each page gets a body without news. Page 6 is then scripted again with one entry: the
        // marker, a date and a text.
        for (int page = 1; page <= HelpDeskNews::PageCount; ++page)
            http.body(HelpDeskNews::pageAddress(addresses, page), "<html><body>нет новостей</body></html>");
        http.body(HelpDeskNews::pageAddress(addresses, 6),
                  std::string("<table><tr><td>") + NewsPageParser::Marker +
                      "19.10.2015</strong>Приказ о переводе.</td></tr></table>");
        // The expected item turns the date into year-month-day form and puts the greeting before
        // the text.
        newsItem = {"2015-10-19", std::string(NewsPageParser::Greeting) + "Приказ о переводе."};
        // No stored texts for that date, so the item counts as new and its insert, scripted to
        // affect one row, is expected.
        sql.answer(HelpDeskNews::storedTextsStatement("2015-10-19"), {"NewsText"}, {});
        sql.count(HelpDeskNews::insertStatement(newsItem, 2), 1);
    }

    // The local base lives in the test's own folder.
    SqliteSqlClient localBase{folder.path()};
    ForwardingLogSink mainLogPane;  // the main window's log pane, once it exists
    ScriptedHttpClient http;
    NewsItem newsItem;
    QtDialogs unusedDialogWindow;  // the context asks the scripted dialogs
    bool quitRequested = false;
    // Declared after every member it uses, so those are constructed first. Quitting only sets the
    // flag that the flow test checks at the end.
    Windows windows{context, unusedDialogWindow, mainLogPane, [this] { quitRequested = true; }};
};

TEST_F(MainWindowFlow, StartSignInOpenAModuleAndComeBack)
{
    // Showing the logo starts the start-up sequence, which ends with the main window visible.
    windows.FLogo->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));
    TFMain& main = *windows.FMain;

    // The access check at the settings window's creation filled the main window.
    MainSignInBox& box = main.signInBox();
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(main.levelLabel().text(), QStringLiteral("Администратор филиала"));
    EXPECT_EQ(main.operatingModeLabel().text(), QStringLiteral("Удаленная"));
    // The user picker lists three users, and the first one is preselected.
    ASSERT_EQ(box.userPicker()->count(), 3);
    EXPECT_EQ(box.userPicker()->currentIndex(), 0);
    // Before sign-in, action 15 is disabled and action 1 is enabled.
    EXPECT_FALSE(main.actions().action(15)->isEnabled());
    EXPECT_TRUE(main.actions().action(1)->isEnabled());
    const auto log = main.mainLog().lines();
    EXPECT_NE(std::find(log.begin(), log.end(), "Проверка закончена..."), log.end());

    QTest::keyClicks(box.password(), QStringLiteral("demo2024"));
    // The field shows one X per typed character: eight characters give eight X.
    EXPECT_EQ(box.password()->displayText(), QStringLiteral("XXXXXXXX"));
    dialogs.thenAnswer(1);  // the unread messages
    QTest::mouseClick(box.okButton(), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }, WaitMs));
    // After sign-in the enabled actions are the always-enabled set joined with the level-5 sign-in
    // set.
    std::set<int> levelFive = MainActions::alwaysEnabled();
    for (int number : MainActions::enabledBySignIn("5", true))
        levelFive.insert(number);
    EXPECT_EQ(main.actions().enabledNumbers(), levelFive);
    // Action 13 stays off because the order-exchange option was never set.
    EXPECT_FALSE(main.actions().action(13)->isEnabled());
    EXPECT_EQ(main.mainLog().lines().back(), "Готово!.");
    // The chain listed the messages, told about them, and collected the news before
    // reloading the pane.
    ASSERT_EQ(windows.FMessages->list().count(), 1);
    EXPECT_EQ(windows.FMessages->list().item(0)->text(), QStringLiteral("Нужен продукт ЭКО01-03"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].lines,
              std::vector<std::string>{"Найдены непрочитанные личные сообщения. Вы можете их прочесть в Главное -> "
                                       "Уведомления"});
    const auto statements = sql.statements();
    // The new news item is inserted before the news query runs that reloads the pane.
    const auto inserted = std::find(statements.begin(), statements.end(), HelpDeskNews::insertStatement(newsItem, 2));
    const auto reloaded = std::find(statements.begin(), statements.end(),
                                    "use ZarvelToolKit\r\nSELECT TOP 5 NewsDate, NewsText,SourceNews\r\nFROM News\r\n"
                                    "ORDER BY NewsDate DESC");
    ASSERT_NE(inserted, statements.end());
    EXPECT_LT(inserted, reloaded);
    // Seven requests to the help-desk site in total.
    EXPECT_EQ(http.requested().size(), 7u);
    const auto chain = main.mainLog().lines();
    const auto messagesLine = std::find(chain.begin(), chain.end(), "Загрузка личных сообщений...");
    const auto newsLine = std::find(chain.begin(), chain.end(), "Сбор новостей с сайта HelpDesk...");
    ASSERT_NE(newsLine, chain.end());
    EXPECT_LT(messagesLine, newsLine);
    // The news collection did not write its failure line.
    EXPECT_EQ(std::find(chain.begin(), chain.end(), HelpDeskNews::FailureLine), chain.end());
    EXPECT_TRUE(main.newsPane().toPlainText().contains(QStringLiteral("Открыт приём заявок на зимнюю сессию.")));
    EXPECT_FALSE(main.introduction().isVisible());
    ASSERT_FALSE(events.texts().empty());
    EXPECT_EQ(events.texts().back(), "Авторизировался как Администратор филиала");

    // Action 15 hides the main window and shows the backup window. Closing that window brings the
    // main window back.
    main.actions().action(15)->trigger();
    EXPECT_FALSE(main.isVisible());
    ASSERT_TRUE(windows.FBaseBackUp->isVisible());

    windows.FBaseBackUp->close();
    EXPECT_FALSE(windows.FBaseBackUp->isVisible());
    EXPECT_TRUE(main.isVisible());

    // Action 28 opens the help-desk main address through the launcher, with no new dialog and no
    // quit.
    main.actions().action(28)->trigger();
    EXPECT_EQ(launcher.opened, std::vector<std::string>{Addresses::defaults().helpDeskMain});
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_FALSE(quitRequested);
}

TEST_F(MainWindowFlow, AWrongPasswordKeepsTheBoxAndTheActions)
{
    // A typed "%" reaches the server as "[%]" and matches no row.
    sql.answer("use ZarvelToolKit\r\nSelect LastEnter, ZIPRating, UserDC, PasswordDC,TimeExpiredDC  from Filial\r\n"
               "Where FilialPassword like  '[%]'and FilialID = 305",
               {"LastEnter", "ZIPRating", "UserDC", "PasswordDC", "TimeExpiredDC"}, {});
    dialogs.thenAnswer(1);
    windows.FLogo->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));
    TFMain& main = *windows.FMain;
    // The enabled set before the attempt, compared after the rejection to show nothing changed.
    const std::set<int> before = main.actions().enabledNumbers();

    QTest::keyClicks(main.signInBox().password(), QStringLiteral("%"));
    // Return in the password field submits just as the OK button does.
    QTest::keyClick(main.signInBox().password(), Qt::Key_Return);

    EXPECT_EQ(dialogs.only().caption, "Неверный пароль");
    EXPECT_TRUE(main.signInBox().isVisible());
    EXPECT_EQ(main.actions().enabledNumbers(), before);
    // No recorded event may report a successful sign-in.
    for (const auto& text : events.texts())
        EXPECT_EQ(text.find("Авторизировался"), std::string::npos) << text;
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

// Builds the main window alone and hands it an access-check result with the student layout. The
// log, the sign-in box and the main tool bar hide, and the student bar and introduction show.
TEST(MainWindowStudentMode, ShowsTheStudentBarAndTextInsteadOfTheLogAndTheBox)
{
    AccessFixture f;
    f.session.levelName = "Студент";
    f.session.operatingMode = "Локальная";
    f.settings.skinDefault.clear();
    TFMain main(f.context);
    main.show();
    AccessCheckResult result;
    result.studentLayout = true;
    result.methodItem = 2;

    main.presentAccessCheck(result);

    EXPECT_EQ(main.levelLabel().text(), QStringLiteral("Студент"));
    EXPECT_FALSE(main.mainLog().isVisible());
    EXPECT_FALSE(main.signInBox().isVisible());
    EXPECT_FALSE(main.actions().toolBar()->isVisible());
    EXPECT_TRUE(main.actions().studentToolBar()->isVisible());
    EXPECT_TRUE(main.introduction().toPlainText().startsWith(
        QStringLiteral("   В этой программе вы можете посмотреть полученные оценки в системе \"ZADUZU\"")));
    // The introduction is at least 780 pixels wide in this layout.
    EXPECT_GE(main.introduction().width(), 780);
    auto* marks = main.findChild<QWidget*>(QStringLiteral("StudentButton8"));
    auto* debts = main.findChild<QToolButton*>(QStringLiteral("StudentButton25"));
    ASSERT_NE(marks, nullptr);
    ASSERT_NE(debts, nullptr);
    // Student button 8 exists but is hidden, while button 25 is shown, enabled and captioned.
    EXPECT_FALSE(marks->isVisible());
    EXPECT_EQ(debts->text(), QStringLiteral("Контроль успеваемости"));
    EXPECT_TRUE(debts->isEnabled());
    // The exact action set the student layout enables.
    EXPECT_EQ(main.actions().enabledNumbers(),
              (std::set<int>{1, 3, 6, 8, 23, 24, 25, 26, 27, 28, 29, 34, 35, 36, 37, 39, 41, 45, 54}));
}

// Closing the testing-session viewer replaces it by a fresh window: the main window's action
// then opens the fresh one, with the initial choices.
TEST_F(MainWindowFlow, ClosingTheTestingSessionViewerReplacesItByAFreshOne)
{
    // An empty contract list is enough for the viewer to open.
    sql.answer(AcademicStatements::contractList(), {"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"}, {});
    dialogs.answerAlways(1);  // the test's folder has no skin files
    windows.createStageWindow({1, "", "TFMain", ""});
    windows.createStageWindow({11, "", "TFISCOAMarks", ""});
    windows.showMainWindow();
    // Only the main window is built here. The viewer does not exist until its action first runs.
    EXPECT_EQ(windows.FISCOAMarks, nullptr) << "the viewer is built on its first use";
    QAction* open = windows.FMain->actions().action(8);
    // No sign-in has run, so action 8 is enabled by hand.
    open->setEnabled(true);
    open->trigger();
    // QPointer becomes null once the first viewer is destroyed, which is what the wait below
    // relies on.
    QPointer<TFISCOAMarks> first = windows.FISCOAMarks.get();
    ASSERT_TRUE(first && first->isVisible());
    // A choice is changed here so the test can show that the fresh viewer starts from the initial
    // choices.
    first->allStudents().setChecked(true);

    first->close();
    EXPECT_TRUE(windows.FMain->isVisible());
    // The replacement is already in place when close returns. The old window is destroyed later,
    // so the test waits for that.
    ASSERT_NE(windows.FISCOAMarks.get(), first.data());
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), WaitMs);
    open->trigger();
    EXPECT_TRUE(windows.FISCOAMarks->isVisible());
    EXPECT_FALSE(windows.FISCOAMarks->allStudents().isChecked());
    windows.FISCOAMarks->close();
}

// Every action a tool bar shows carries a picture the tool bar can draw at its size.
TEST_F(MainWindowFlow, ToolBarActionsHavePictures)
{
    // Only the main window stage is created.
    windows.createStageWindow({1, "", "TFMain", ""});
    int pictures = 0;
    for (QToolBar* bar : windows.FMain->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            // Separators and unnamed actions are skipped.
            if (action->isSeparator() || action->objectName().isEmpty())
                continue;
            // Asks for the icon at the bar's own size, so an icon that cannot be drawn at that
            // size fails, naming the action.
            EXPECT_FALSE(action->icon().pixmap(bar->iconSize()).isNull()) << action->objectName().toStdString();
            ++pictures;
        }
    }
    // At least 12 tool bar actions must have been checked, so an empty bar cannot pass.
    EXPECT_GE(pictures, 12);
}

}  // namespace
}  // namespace zt::test
