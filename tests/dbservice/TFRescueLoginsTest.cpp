// The rights-repair window on the offscreen platform: its fields, the logins profile, and
// the entry points the installation window calls.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <sys/stat.h>

#include "common/TextCodec.h"
#include "dbservice/BackupFixture.h"
#include "dbservice/ui/TFRescueLogins.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

// Uses `BackupFixture` unchanged; all window checks go through the widgets.
struct RescueWindow : BackupFixture, ::testing::Test {};

TEST_F(RescueWindow, HoldsEveryControlWithItsInitialState)
{
    TFRescueLogins window(context);
    EXPECT_EQ(window.windowTitle(), "Восстановление прав");
    QStringList labels;
    for (auto* each : window.findChildren<QLabel*>())
        labels << each->text();
    for (const char* caption :
         {"Сервер с базами", "Логин администратора:", "Пароль администратора:", "Логин для ИС \"ZADUZU\"",
          "Логин для АСУ \"Рассылка УПР\"", "Логин для Зарвел-Транспорт", "Логин для Планирование Оплаты"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
    // Twelve labels read exactly "Пароль", one for each password field.
    EXPECT_EQ(labels.count("Пароль"), 12);
    EXPECT_EQ(window.loginField(ClientProgram::Transport).text(), "transport");
    // Only the lengths of the Rorud login and password are checked, not their text.
    EXPECT_EQ(window.loginField(ClientProgram::Rorud).text().size(), 5);
    EXPECT_EQ(window.passwordField(ClientProgram::Rorud).text().size(), 5);
    EXPECT_TRUE(window.passwordField(ClientProgram::Upr).text().isEmpty());
    // A non-empty style sheet is how the Rorud login is shown grey; the UPR login has none.
    EXPECT_FALSE(window.loginField(ClientProgram::Rorud).styleSheet().isEmpty()) << "shown grey";
    EXPECT_TRUE(window.loginField(ClientProgram::Upr).styleSheet().isEmpty());
    QStringList buttons;
    for (auto* each : window.findChildren<PictureButton*>())
        buttons << each->text();
    for (const char* caption : {"Загрузить", "Сохранить", "Восстановить права"})
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(caption))) << caption;
    // Each box starts checked exactly when it is enabled.
    for (auto* box : window.findChildren<QCheckBox*>())
        EXPECT_EQ(box->isChecked(), box->isEnabled()) << box->text().toStdString();
    // The window's first group box starts disabled.
    EXPECT_FALSE(window.findChild<QGroupBox*>()->isEnabled());
    const QString help = window.findChild<QPlainTextEdit*>("Help")->toPlainText();
    EXPECT_TRUE(help.contains("4. Нажмите кнопку \"Восстановить \nправа\".\n\nВ данный момент"));
    EXPECT_TRUE(help.endsWith("этих полей пока не восстанавливаются."));
}

TEST_F(RescueWindow, LoginsProfileIsPrivateAndComesBackWithMissingKeysEmpty)
{
    {
        TFRescueLogins window(context);
        // The backslash in the server name turns into %5C in the profile file name.
        window.setServer("HOST\\INST");
        window.passwordField(ClientProgram::Upr).setText("Секрет");
        // The PlanOplata field is not part of the profile, so its text must not appear in the
        // file.
        window.findChild<QLineEdit*>("L_PlanOplata")->setText("never stored");
        ASSERT_TRUE(window.saveLogins());
    }
    const auto file = folder / "Profiles/Logins_HOST%5CINST.ini";
    struct stat info{};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The file is stored in cp1251 and decoded here so the Cyrillic password can be compared.
    const std::string bytes = TextCodec::cp1251ToUtf8(folder.read("Profiles/Logins_HOST%5CINST.ini"));
    // The logins come first and the passwords after them, one key per CRLF line, 22 lines in all.
    // Empty values such as P_Contingent are still written.
    EXPECT_TRUE(bytes.starts_with("L_Contingent=Contingent\r\nL_Oplata=Oplata\r\n"));
    EXPECT_NE(bytes.find("\r\nL_Transport=transport\r\nP_Contingent=\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nP_UPR=Секрет\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("PlanOplata"), std::string::npos);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 22);

    // This profile holds only the UPR keys.
    folder.write("Profiles/Logins_Other.ini", "L_UPR=upr2\r\nP_UPR=x\r\n");
    TFRescueLogins window(context);
    // The log names the server with its backslash restored from %5C.
    EXPECT_TRUE(mainLog.contains("Найден профиль логинов: HOST\\INST"));
    window.setServer("Other");
    window.LoadLogins2();
    // Loading sets keys that are absent in the file to empty, so Transport loses its default
    // "transport".
    EXPECT_EQ(window.loginField(ClientProgram::Upr).text(), "upr2");
    EXPECT_TRUE(window.loginField(ClientProgram::Transport).text().isEmpty());
    // With no profile file for the server, loading leaves the fields as typed.
    window.setServer("Missing");
    window.loginField(ClientProgram::Upr).setText("kept");
    window.LoadLogins2();
    EXPECT_EQ(window.loginField(ClientProgram::Upr).text(), "kept");
}

TEST_F(RescueWindow, InstallationHandsOverServerAndAdministratorAndStartsTheRepair)
{
    // Lets the scripted server accept `exec sp_…` calls with one or two quoted N'…' arguments.
    sql.addJson(R"({"rules": [{"regex": "exec sp_\\w+ +N'[^']*'(, N'[^']*')?"}]})");
    folder.write("Profiles/Logins_NEWSRV.ini", "L_UPR=upr\r\nP_UPR=*\r\n");
    TFRescueLogins window(context);
    // With every box cleared, the one group that runs (for Рассылка УПР) follows the loaded
    // profile, not the initial boxes.
    for (auto* box : window.findChildren<QCheckBox*>())
        box->setChecked(false);

    window.setServer("NEWSRV");
    // The semicolon in the password is passed through `ServerQuery::connectionString`, the same
    // builder the expected value uses.
    window.setAdministrator("admin", "pw;1");
    window.LoadLogins2();
    const auto result = window.StartRescueLogins();

    EXPECT_EQ(result.groupsRun, 1u);
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Назначил права на базы SQL для программы Рассылка УПР"});
    ASSERT_FALSE(sql.recorded().empty());
    EXPECT_EQ(sql.recorded().front().connectionString, ServerQuery::connectionString({"NEWSRV", "admin", "pw;1"}));
    // The repair begins by removing the old rights for the group.
    EXPECT_EQ(window.log().lines().front(), "Удаляем старые права для Рассылка УПР...");
    EXPECT_TRUE(window.findChild<PictureButton*>("StartRescue")->isVisibleTo(&window));
}

}  // namespace
}  // namespace zt::test
