// The tab "DC++" on the offscreen platform: every button disabled at start, the registered
// and unregistered states after sign-in, the summary grid, registration from the tab, and
// the client's folders bound to the settings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "config/core/DcHubAccount.h"
#include "config/ui/ControlBindings.h"
#include "config/ui/DcHubPage.h"
#include "support/AppFixture.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

class DcHubPageTest : public ::testing::Test, protected AppFixture {
protected:
    // HOME in the session's variables gives the placeholder of the client's folder field.
    DcHubPageTest()
    {
        session.filialId = "305";
        session.filialName = "Кедровский филиал";
        session.centralConnectionString = "central";
        session.varData = {"HOME=/home/admin"};
    }

    // A cell with no item yields an empty string, so a missing cell fails the comparison instead
    // of dereferencing null.
    QString cell(int row, int column)
    {
        const auto* item = page.grid().item(row, column);
        return item ? item->text() : QString();
    }

    RecordingLogSink log;
    // Kept so a test can call refresh after changing settings.
    ControlBindings bindings;
    DcHubPage page{context, log, bindings};
};

TEST_F(DcHubPageTest, StartsWithEveryButtonDisabledAndTheRulesShown)
{
    // Before setUpAccount no button may be used, not even registration.
    for (PictureButton* button : {&page.registerButton(), &page.newPasswordButton(), &page.summaryButton(),
                                  &page.exchangeButton()})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_EQ(page.expiry().text(), QStringLiteral("Не авторизовались"));
    EXPECT_TRUE(page.note().toPlainText().contains(
        QStringLiteral("Регистрация ника проводится только один раз и изменять его нельзя.")));
    EXPECT_TRUE(page.note().toPlainText().contains(QStringLiteral("отдачи (Log uploaded segments).")));
    // The field stops at 30 characters, the same limit nickRefusal applies.
    EXPECT_EQ(page.nick().maxLength(), 30);
}

TEST_F(DcHubPageTest, SignInSetsTheRegisteredOrUnregisteredState)
{
    session.userDc = "Kedrovsk305";
    session.passwordDc = "dc305pass";
    session.timeExpiredDc = "2016-09-01 00:00:00";
    // A stored nick means the branch is registered: the nick turns read-only, registration is
    // disabled, and the other three buttons are enabled.
    page.setUpAccount();
    EXPECT_EQ(page.nick().text(), QStringLiteral("Kedrovsk305"));
    EXPECT_EQ(page.password().text(), QStringLiteral("dc305pass"));
    // Only the date of the stored expiry time is shown, as day.month.year.
    EXPECT_EQ(page.expiry().text(), QStringLiteral("01.09.2016"));
    EXPECT_TRUE(page.summaryButton().isEnabled());
    EXPECT_TRUE(page.exchangeButton().isEnabled());
    EXPECT_TRUE(page.newPasswordButton().isEnabled());
    EXPECT_FALSE(page.registerButton().isEnabled());
    EXPECT_TRUE(page.nick().isReadOnly());

    // With no nick the page goes back to the unregistered state; the exchange button is not
    // checked here.
    session.userDc.clear();
    page.setUpAccount();
    EXPECT_FALSE(page.summaryButton().isEnabled());
    EXPECT_FALSE(page.newPasswordButton().isEnabled());
    EXPECT_TRUE(page.registerButton().isEnabled());
    EXPECT_FALSE(page.nick().isReadOnly());
}

// Switching to another tab and back shows the page again: a nick typed for registration
// stays; the nick of a registered branch is the session's.
TEST_F(DcHubPageTest, ANickTypedButNotRegisteredSurvivesShowingThePageAgain)
{
    session.userDc.clear();
    page.setUpAccount();
    page.show();
    page.nick().setText(QStringLiteral("Kedrovsk305"));
    page.hide();
    page.show();
    EXPECT_EQ(page.nick().text(), QStringLiteral("Kedrovsk305"));

    // After setUpAccount with a registered nick, showing the page again puts the session's nick
    // over the typed text.
    session.userDc = "Registered305";
    page.setUpAccount();
    page.hide();
    page.show();
    EXPECT_EQ(page.nick().text(), QStringLiteral("Registered305"));
}

TEST_F(DcHubPageTest, TheSummaryFillsTheGrid)
{
    session.userDc = "Kedrovsk305";
    // Branch 305 sent 150000000 bytes and received 100001 bytes.
    sql.answer(DcHubAccount::trafficStatement(), {"UploadFilialID", "DownLoadUserDC", "TransferByte"},
               {{SqlValue("305"), SqlValue("Ozersk218 "), SqlValue("150000000")},
                {SqlValue("218"), SqlValue("Kedrovsk305 "), SqlValue("100001")}});
    page.showSummary();
    // Ten rows including the header row, three columns.
    EXPECT_EQ(page.grid().rowCount(), 10);
    EXPECT_EQ(page.grid().columnCount(), 3);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Параметр"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Соотношение"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("Всего передано вами байт"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("150 МБ"));
    // 100001 received bytes stay in bytes, as the received thresholds are ten times the sent ones.
    EXPECT_EQ(cell(2, 1), QStringLiteral("100001 Б"));
    EXPECT_EQ(cell(3, 0), QStringLiteral("Общий трафик хаба всех филиалов"));
    // The hub total of 150100001 bytes exceeds 10^8 and rounds to 150 МБ.
    EXPECT_EQ(cell(3, 1), QStringLiteral("150 МБ"));
    EXPECT_EQ(page.grid().columnWidth(0), 200);
}

TEST_F(DcHubPageTest, ATakenNickEmptiesTheFieldAndKeepsTheUnregisteredState)
{
    page.setUpAccount();
    page.nick().setText(QStringLiteral("Ozersk218"));
    sql.count(DcHubAccount::registerStatement("Ozersk218", session.filialName, "305"), 0);
    // No row was updated and the stored nick is empty, so the typed nick is taken elsewhere.
    sql.answer(DcHubAccount::nickStatement("305"), {"UserDC"}, {{SqlValue("")}});
    dialogs.thenAnswer(1);
    page.registerNick();
    // The field is emptied and registration stays available for another nick.
    EXPECT_EQ(page.nick().text(), QString());
    EXPECT_TRUE(page.registerButton().isEnabled());
    EXPECT_EQ(dialogs.only().caption, "Сообщение");
}

TEST_F(DcHubPageTest, TheClientFoldersAreSettingsWithTheUsualFolderAsPlaceholder)
{
    auto* install = page.findChild<QLineEdit*>(QStringLiteral("DCInstallDir"));
    ASSERT_NE(install, nullptr);
    page.show();
    // The placeholder is the session's HOME followed by "/.dc++/", checked after the page is
    // shown.
    EXPECT_EQ(install->placeholderText(), QStringLiteral("/home/admin/.dc++/"));
    settings.dcInstallFolder = "/opt/dc++/";
    // refresh copies the changed setting into the bound field.
    bindings.refresh();
    EXPECT_EQ(install->text(), QStringLiteral("/opt/dc++/"));
}

}  // namespace
}  // namespace zt::test
