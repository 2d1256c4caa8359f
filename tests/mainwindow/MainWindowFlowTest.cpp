// The program's windows on the offscreen platform, wired as the program entry wires them,
// with the central server scripted: start-up, the access check filling the main window,
// the sign-in, an action opening its module and the way back to the main window.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "access/AccessFixture.h"
#include "access/ScriptedHttpClient.h"
#include "app/Windows.h"
#include "config/core/AccessCheckResult.h"
#include "config/core/Addresses.h"
#include "config/core/LocalBaseConnection.h"
#include "dbservice/ui/TFBaseBackUp.h"
#include "localbase/LocalBaseCreator.h"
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

constexpr int WaitMs = 15000;

const std::string SignIn305 =
    "use ZarvelToolKit\r\nSelect LastEnter, ZIPRating, UserDC, PasswordDC,TimeExpiredDC  from Filial\r\n"
    "Where FilialPassword like  'demo2024'and FilialID = 305";

class MainWindowFlow : public ::testing::Test, protected AccessFixture {
protected:
    MainWindowFlow()
    {
        useLocalSql(localBase);
        useMainLog(mainLogPane);
        LocalBaseCreator::createFromScript(ZT_LOCALBASE_SCRIPT, folder / LocalBaseConnection::FileName);
        folder.write("Settings.ini",
                     "UserID=7305\r\nProfileDefault=Default\r\nShowSQLQuery=0\r\nLevelAccess=1\r\nSoundOn=0\r\n");
        scriptCentralServer(sql);
        sql.answer(SignIn305, {"LastEnter", "ZIPRating", "UserDC", "PasswordDC", "TimeExpiredDC"},
                   {{SqlValue("2015-10-20 09:03:12"), SqlValue("42"), SqlValue("Kedrovsk305"), SqlValue("dc305pass"),
                     SqlValue("2016-09-01 00:00:00")}});
        sql.count("use ZarvelToolKit\r\nUpdate Filial\r\nSet LastEnter = GETDATE()\r\nWhere FilialID = 305", 1);
        sql.answer("use ZarvelToolKit\r\nSELECT TOP 5 NewsDate, NewsText,SourceNews\r\nFROM News\r\nORDER BY NewsDate DESC",
                   {"NewsDate", "NewsText", "SourceNews"},
                   {{SqlValue("2015-10-20 10:00:00"), SqlValue("Открыт приём заявок на зимнюю сессию."), SqlValue("2")}});
        context.http = &http;
        windows.createProgramEntryWindows();
    }

    SqliteSqlClient localBase{folder.path()};
    ForwardingLogSink mainLogPane;  // the main window's log pane, once it exists
    ScriptedHttpClient http;
    QtDialogs unusedDialogWindow;  // the context asks the scripted dialogs
    bool quitRequested = false;
    Windows windows{context, unusedDialogWindow, mainLogPane, [this] { quitRequested = true; }};
};

TEST_F(MainWindowFlow, StartSignInOpenAModuleAndComeBack)
{
    windows.FLogo->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));
    TFMain& main = *windows.FMain;

    // The access check at the settings window's creation filled the main window.
    MainSignInBox& box = main.signInBox();
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(main.levelLabel().text(), QStringLiteral("Администратор филиала"));
    EXPECT_EQ(main.operatingModeLabel().text(), QStringLiteral("Удаленная"));
    ASSERT_EQ(box.userPicker()->count(), 3);
    EXPECT_EQ(box.userPicker()->currentIndex(), 0);
    EXPECT_FALSE(main.actions().action(15)->isEnabled());
    EXPECT_TRUE(main.actions().action(1)->isEnabled());
    const auto log = main.mainLog().lines();
    EXPECT_NE(std::find(log.begin(), log.end(), "Проверка закончена..."), log.end());

    QTest::keyClicks(box.password(), QStringLiteral("demo2024"));
    EXPECT_EQ(box.password()->displayText(), QStringLiteral("XXXXXXXX"));
    QTest::mouseClick(box.okButton(), Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }, WaitMs));
    std::set<int> levelFive = MainActions::alwaysEnabled();
    for (int number : MainActions::enabledBySignIn("5", true))
        levelFive.insert(number);
    EXPECT_EQ(main.actions().enabledNumbers(), levelFive);
    EXPECT_FALSE(main.actions().action(13)->isEnabled());
    EXPECT_EQ(main.mainLog().lines().back(), "Готово!.");
    EXPECT_TRUE(main.newsPane().toPlainText().contains(QStringLiteral("Открыт приём заявок на зимнюю сессию.")));
    EXPECT_FALSE(main.introduction().isVisible());
    ASSERT_FALSE(events.texts().empty());
    EXPECT_EQ(events.texts().back(), "Авторизировался как Администратор филиала");

    main.actions().action(15)->trigger();
    EXPECT_FALSE(main.isVisible());
    ASSERT_TRUE(windows.FBaseBackUp->isVisible());

    windows.FBaseBackUp->close();
    EXPECT_FALSE(windows.FBaseBackUp->isVisible());
    EXPECT_TRUE(main.isVisible());

    main.actions().action(28)->trigger();
    EXPECT_EQ(launcher.opened, std::vector<std::string>{Addresses::defaults().helpDeskMain});
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(quitRequested);
}

TEST_F(MainWindowFlow, AWrongPasswordKeepsTheBoxAndTheActions)
{
    sql.answer("use ZarvelToolKit\r\nSelect LastEnter, ZIPRating, UserDC, PasswordDC,TimeExpiredDC  from Filial\r\n"
               "Where FilialPassword like  '[%]'and FilialID = 305",
               {"LastEnter", "ZIPRating", "UserDC", "PasswordDC", "TimeExpiredDC"}, {});
    dialogs.thenAnswer(1);
    windows.FLogo->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windows.FMain && windows.FMain->isVisible(); }, WaitMs));
    TFMain& main = *windows.FMain;
    const std::set<int> before = main.actions().enabledNumbers();

    QTest::keyClicks(main.signInBox().password(), QStringLiteral("%"));
    QTest::keyClick(main.signInBox().password(), Qt::Key_Return);

    EXPECT_EQ(dialogs.only().caption, "Неверный пароль");
    EXPECT_TRUE(main.signInBox().isVisible());
    EXPECT_EQ(main.actions().enabledNumbers(), before);
    for (const auto& text : events.texts())
        EXPECT_EQ(text.find("Авторизировался"), std::string::npos) << text;
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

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
    EXPECT_GE(main.introduction().width(), 780);
    auto* marks = main.findChild<QWidget*>(QStringLiteral("StudentButton8"));
    auto* debts = main.findChild<QToolButton*>(QStringLiteral("StudentButton25"));
    ASSERT_NE(marks, nullptr);
    ASSERT_NE(debts, nullptr);
    EXPECT_FALSE(marks->isVisible());
    EXPECT_EQ(debts->text(), QStringLiteral("Контроль успеваемости"));
    EXPECT_TRUE(debts->isEnabled());
    EXPECT_EQ(main.actions().enabledNumbers(),
              (std::set<int>{1, 3, 6, 8, 23, 24, 25, 26, 27, 28, 29, 34, 35, 36, 37, 39, 41, 45, 54}));
}

}  // namespace
}  // namespace zt::test
