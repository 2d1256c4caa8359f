// The first-start wizard as a real window on the offscreen platform: page by page with
// the buttons a user presses, down to the files it saves and the hand-back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include "WizardFixture.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/PasswordChange.h"
#include "shell/ui/TFFirstStart.h"

namespace zt {
namespace {

class FirstStartWindow : public testing::Test {
protected:
    FirstStartWindow()
    {
        f.folder.write("Addresses.ini", std::string("IntranetServer=") + test::WizardFixture::IntranetServer + "\r\n");
        window = std::make_unique<TFFirstStart>(f.context);
        window->setOnFinished([this] { ++handedBack; });
        window->show();
    }
    ~FirstStartWindow() override { window->hide(); }

    template <class Widget>
    Widget& child(const char* name)
    {
        auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }
    void click(const char* button) { QTest::mouseClick(&child<QPushButton>(button), Qt::LeftButton); }
    // Replaces the edit's text as typing would (keyClicks knows no Cyrillic keys).
    void type(const char* edit, const QString& text)
    {
        child<QLineEdit>(edit).selectAll();
        child<QLineEdit>(edit).insert(text);
    }
    QRadioButton& radio(const QString& caption)
    {
        for (auto* button : window->findChildren<QRadioButton*>())
            if (button->text() == caption)
                return *button;
        throw std::runtime_error("no radio button " + caption.toStdString());
    }
    void passConnectionPage()
    {
        click("Next0");
        type("Server", QStringLiteral("branch-sql"));
        type("Login", QStringLiteral("sa"));
        type("Password", QStringLiteral("secret"));
        click("TestButton");
    }

    test::WizardFixture f;
    std::unique_ptr<TFFirstStart> window;
    int handedBack = 0;
};

TEST_F(FirstStartWindow, TwoBranchesShowThePickerAndTheSecondChoiceIsSaved)
{
    EXPECT_EQ(window->page(), 0);
    f.answerBranches({{"Северный филиал", "42"}, {"Южный филиал", "43"}});
    f.sql.answer(test::WizardFixture::userIdStatement("43"), {"UserID"}, {{SqlValue("7001")}});

    click("Next0");
    EXPECT_FALSE(child<QPushButton>("Next1").isEnabled()) << "no next page before a successful test";
    EXPECT_FALSE(child<QComboBox>("BranchPicker").isVisible());
    type("Server", QStringLiteral("branch-sql"));
    type("Login", QStringLiteral("sa"));
    type("Password", QStringLiteral("secret"));
    click("TestButton");

    EXPECT_EQ(child<QPushButton>("TestButton").text(), QStringLiteral("Успех"));
    EXPECT_TRUE(child<QLabel>("BranchNote").isVisible());
    ASSERT_TRUE(child<QComboBox>("BranchPicker").isVisible());
    EXPECT_EQ(child<QComboBox>("BranchPicker").itemText(1), QStringLiteral("Южный филиал"));
    EXPECT_EQ(f.session.filialId, "42");
    child<QComboBox>("BranchPicker").activated(1);
    EXPECT_EQ(f.session.filialId, "43");

    type("Password", QStringLiteral("changed"));
    click("Next1");
    EXPECT_EQ(window->page(), 2);
    EXPECT_EQ(f.profile.value("dbDictionary"), "Data Source=branch-sql;User ID=sa;Password=changed;");
    type("ContentPath", QStringLiteral("/srv/content/internal"));
    click("Next2");

    EXPECT_EQ(window->page(), 3);
    radio(QStringLiteral("Через VSAT \"Zivozi\"")).click();
    click("Next3");
    EXPECT_EQ(f.settings.levelAccess, "1");

    EXPECT_TRUE(child<QCheckBox>("CheckBaseVersions").isChecked());
    EXPECT_TRUE(child<QCheckBox>("CheckProgramVersions").isChecked());
    child<QCheckBox>("CheckProgramVersions").click();
    click("Next4");

    EXPECT_EQ(window->page(), 5);
    type("ProfileName", QString());
    EXPECT_FALSE(child<QPushButton>("SaveButton").isEnabled());
    type("ProfileName", QStringLiteral("Главный"));
    EXPECT_TRUE(child<QPushButton>("SaveButton").isEnabled());
    click("SaveButton");

    EXPECT_EQ(handedBack, 1);
    EXPECT_FALSE(window->isVisible());
    const auto settings = f.keyValues("Settings.ini");
    EXPECT_EQ(settings.at("UserID"), "7001");
    EXPECT_EQ(settings.at("ProfileDefault"), "Главный");
    EXPECT_EQ(settings.at("LevelAccess"), "1");
    EXPECT_EQ(settings.at("CheckVersionBase"), "1") << "ticked as shown, though never clicked";
    EXPECT_EQ(settings.at("CheckVersionProg"), "0");
    EXPECT_EQ(settings.at("ContentRORUD00"), "/srv/content/internal/");
    EXPECT_EQ(f.keyValues("Profiles/Profile_Главный.ini").at("ContingentF"),
              "Data Source=branch-sql;User ID=sa;Password=changed;");
}

TEST_F(FirstStartWindow, OneBranchKeepsThePickerHidden)
{
    f.answerBranches({{"Северный филиал", "42"}});
    passConnectionPage();
    EXPECT_EQ(child<QPushButton>("TestButton").text(), QStringLiteral("Успех"));
    EXPECT_FALSE(child<QComboBox>("BranchPicker").isVisible());
    EXPECT_FALSE(child<QLabel>("BranchNote").isVisible());
    EXPECT_TRUE(child<QPushButton>("Next1").isEnabled());
}

TEST_F(FirstStartWindow, AFailedTestLocksTheNextPage)
{
    f.sql.fail(ChooseFilial::statement(), "Login failed for user 'sa'.");
    passConnectionPage();
    EXPECT_EQ(child<QPushButton>("TestButton").text(), QStringLiteral("Ошибка!"));
    EXPECT_FALSE(child<QPushButton>("Next1").isEnabled());
}

TEST_F(FirstStartWindow, SetsTheFirstPasswordOverTheChosenCentralServer)
{
    f.answerBranches({{"Северный филиал", "42"}});
    passConnectionPage();
    click("Next1");
    click("Next2");
    ASSERT_EQ(window->page(), 3);
    radio(QStringLiteral("Через VSAT \"Zivozi\"")).click();

    type("NewPassword", QStringLiteral("short"));
    type("ConfirmPassword", QStringLiteral("short"));
    f.dialogs.thenAnswer(1);
    click("SetPasswordButton");
    EXPECT_EQ(child<QLabel>("PasswordResult").text(), QStringLiteral("Ошибка! Попробуйте еще раз."));
    EXPECT_EQ(f.dialogs.only().lines, std::vector<std::string>{"Слишком короткий пароль!"});

    f.sql.answer(PasswordChange::statusStatement("42"), {"FilialStatus"}, {{SqlValue("2")}});
    f.sql.count(PasswordChange::updateStatement("branch-pw-1", "42"), 1);
    f.dialogs.thenAnswer(1);
    type("NewPassword", QStringLiteral("branch-pw-1"));
    type("ConfirmPassword", QStringLiteral("branch-pw-1"));
    click("SetPasswordButton");
    EXPECT_EQ(child<QLabel>("PasswordResult").text(), QStringLiteral("Пароль установлен!"));
    EXPECT_EQ(f.session.levelAccess, "3");
    EXPECT_EQ(f.sql.recorded().back().connectionString,
              ConnectionStrings::intranetCentral(test::WizardFixture::IntranetServer));
}

TEST_F(FirstStartWindow, AFailedSaveStaysOnItsPageWithEveryFieldAsTypedAndSaysWhy)
{
    f.answerBranches({{"Северный филиал", "42"}});
    f.sql.answer(test::WizardFixture::userIdStatement("42"), {"UserID"}, {{SqlValue("7001")}});
    passConnectionPage();
    click("Next1");
    type("ContentPath", QStringLiteral("/srv/content/internal"));
    click("Next2");
    click("Next3");
    click("Next4");
    type("ProfileName", QStringLiteral("Главный"));
    // A folder where the settings file should be: the save cannot replace it.
    std::filesystem::create_directory(f.folder / "Settings.ini");
    f.dialogs.answerAlways(1);

    click("SaveButton");

    EXPECT_EQ(handedBack, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->page(), 5);
    EXPECT_EQ(child<QPushButton>("SaveButton").text(),
              QStringLiteral("Сохранить настройки и начать работу с программой"));
    EXPECT_TRUE(child<QPushButton>("SaveButton").isEnabled());
    const QString reason = child<QLabel>("SaveResult").text();
    EXPECT_TRUE(child<QLabel>("SaveResult").isVisible());
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Настройки не сохранены."))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("Settings.ini"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("Is a directory"))) << reason.toStdString();
    EXPECT_FALSE(f.dialogs.shown().empty()) << "the dialog says it too";
    EXPECT_EQ(child<QLineEdit>("ProfileName").text(), QStringLiteral("Главный"));
    EXPECT_EQ(child<QLineEdit>("ContentPath").text(), QStringLiteral("/srv/content/internal"));
    EXPECT_EQ(child<QLineEdit>("Server").text(), QStringLiteral("branch-sql"));
    EXPECT_EQ(child<QLineEdit>("Password").text(), QStringLiteral("secret"));

    std::filesystem::remove(f.folder / "Settings.ini");
    click("SaveButton");
    EXPECT_EQ(handedBack, 1);
    EXPECT_FALSE(child<QLabel>("SaveResult").isVisible());
    EXPECT_EQ(f.keyValues("Settings.ini").at("ProfileDefault"), "Главный");
}

TEST_F(FirstStartWindow, PastedLineBreaksNeverReachTheFiles)
{
    f.answerBranches({{"Северный филиал", "42"}});
    f.sql.answer(test::WizardFixture::userIdStatement("42"), {"UserID"}, {{SqlValue("7001")}});
    auto paste = [this](const char* edit, const QString& text) {
        QApplication::clipboard()->setText(text);
        child<QLineEdit>(edit).selectAll();
        child<QLineEdit>(edit).paste();
    };
    click("Next0");
    paste("Server", QStringLiteral("branch-sql\r\n"));
    paste("Login", QStringLiteral("sa"));
    paste("Password", QStringLiteral("sec\r\nret\n"));
    click("TestButton");
    click("Next1");
    click("Next2");
    click("Next3");
    click("Next4");
    paste("ProfileName", QStringLiteral("Главный\r\nLevelAccess=RYTP"));
    EXPECT_EQ(child<QLineEdit>("Password").text(), QStringLiteral("secret"));
    click("SaveButton");

    ASSERT_EQ(handedBack, 1);
    EXPECT_EQ(f.keyValues("Settings.ini").at("ProfileDefault"), "ГлавныйLevelAccess=RYTP");
    EXPECT_EQ(f.keyValues("Settings.ini").at("LevelAccess"), "0");
    const auto profile = TextFile::readLines(f.folder / "Profiles/Profile_ГлавныйLevelAccess=RYTP.ini");
    EXPECT_EQ(profile.size(), ConnectionProfile::EntryCount);
    EXPECT_EQ(f.profile.value("ContingentF"), "Data Source=branch-sql;User ID=sa;Password=secret;");
}

}  // namespace
}  // namespace zt
