// The demo branch's answers (demo/sql) as the access check and the sign-in reach them:
// the real ODBC adapter and FreeTDS driver against the TDS stand-in, through the intranet
// connection string that the demo's Addresses.ini points at 127.0.0.1.

#include <gtest/gtest.h>

#include "access/ScriptedHttpClient.h"
#include "config/core/AccessCheck.h"
#include "config/core/Addresses.h"
#include "mainwindow/MainFakes.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "shell/core/MainSignIn.h"
#include "support/AppFixture.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

class DemoSignIn : public ::testing::Test, protected AppFixture {
protected:
    DemoSignIn()
    {
        const std::string server = "127.0.0.1," + std::to_string(standin.port());
        folder.write(Addresses::FileName, "IntranetServer=" + server + "\r\n");
        // LevelAccess is 1 here, yet the test expects the session to end at level "5", so the
        // level comes from the demo answers and not from this file.
        folder.write("Settings.ini", "UserID=7305\r\nProfileDefault=Default\r\nLevelAccess=1\r\n");
        settings.levelAccess = "1";
        settings.showSqlQuery = false;
        profile.setValue("dbDictionary", "Data Source=" + server + ";User ID=demo;Password=demo;");
        useSql(odbc);
    }

    StandinProcess standin{{std::filesystem::path(ZT_SOURCE_DIR) / "demo" / "sql"}};
    OdbcSqlClient odbc;
    ScriptedHttpClient http;
    RecordingLogSink pane, status;
    RecordingView view;
    MainChainHooks notBuiltYet;
};

TEST_F(DemoSignIn, TheDemoBranchSignsInWithItsPassword)
{
    const AccessCheckResult check = AccessCheck(context, &http, pane, status).run();
    ASSERT_TRUE(check.completed) << standin.diagnostics();
    EXPECT_EQ(session.filialId, "305");
    EXPECT_EQ(session.filialName, "Кедровский филиал");
    EXPECT_EQ(session.levelAccess, "5");
    EXPECT_EQ(session.levelName, "Администратор филиала");
    EXPECT_EQ(session.operatingMode, "Удаленная");
    EXPECT_TRUE(check.showSignInBox);
    ASSERT_TRUE(check.users.has_value());
    EXPECT_EQ(check.users->size(), 4u);
    EXPECT_TRUE(dialogs.shown().empty());

    EXPECT_EQ(MainSignIn(context, view, notBuiltYet).signIn("demo2024", 0), MainSignIn::Verdict::Accepted);
    EXPECT_EQ(session.userDc, "Kedrovsk305");
    EXPECT_NE(view.news.find("Открыт приём заявок на зимнюю сессию 2015/16 учебного года."), std::string::npos);
    // In the action table, action 50 is enabled only above level 4, so this shows the level-5
    // session reached the view.
    EXPECT_EQ(view.enabled.count(50), 1u);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(DemoSignIn, AnyOtherPasswordIsRefused)
{
    ASSERT_TRUE(AccessCheck(context, &http, pane, status).run().completed) << standin.diagnostics();
    // Each refusal shows a dialog; answering 1 every time lets the loop continue without waiting.
    dialogs.answerAlways(1);
    // "%" and "_" are SQL pattern wildcards and the last entry carries quotes, so a sign-in that
    // matched by pattern or spliced the text into the query would accept one of these.
    for (const char* password : {"demo2025", "%", "demo202_", "' or ''='"}) {
        EXPECT_EQ(MainSignIn(context, view, notBuiltYet).signIn(password, 0), MainSignIn::Verdict::Rejected)
            << password;
    }
    EXPECT_TRUE(view.enabled.empty());
    // One dialog for each refused password, four in all.
    EXPECT_EQ(dialogs.shown().size(), 4u);
}

}  // namespace
}  // namespace zt::test
