// The settings window on the offscreen platform: its tabs, the binding of its controls to
// the model, and the buttons that load, test and close.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include "support/AppFixture.h"
#include "config/ui/ConnectionPage.h"
#include "config/core/SettingsFile.h"
#include "config/ui/TFSettings.h"

namespace zt {
namespace {

// Each test gets a fresh AppFixture. The window is built on f.context, so its controls read and
// write the same f.settings, f.profile and f.session that the checks look at, and its dialogs and
// SQL go to the scripted doubles.
class TFSettingsTest : public testing::Test {
protected:
    // The window reads the files while it is being constructed, so a test must call this before
    // building TFSettings. The settings lines are CR LF, as the files' own format is.
    void writeSettings()
    {
        // ContentRORUD00 is written without a trailing slash on purpose: the loading test expects
        // "/srv/a/", so loading adds the slash. LevelAccess=OGHV is the code that the third access
        // radio button (index 2) stands for.
        f.folder.write("Settings.ini",
                       "ProfileDefault=Main\r\nLoginFTPISOT=BRANCH\\\xC8\xE2\xE0\xED\r\nShowSQLQuery=1\r\n"
                       "ContentRORUD00=/srv/a\r\nContentRORUD01=/srv/b/\r\nLevelAccess=OGHV\r\n");
        // The profile file's name follows ProfileDefault=Main. Its ContingentF value is what the
        // ConnContingentF edit must show.
        f.folder.write("Profiles/Profile_Main.ini", "ContingentF=Data Source=MAIN;\r\n");
        // OGHV works locally once the local database is there: the access check asks no server.
        f.folder.write("LocalBase.mdb", "");
    }

    // A lookup is by objectName. It uses EXPECT and not ASSERT because gtest allows ASSERT only in
    // functions that return void. A missing widget is reported with its name and comes back as
    // null, which is why the test that keeps the pointer asserts it separately.
    template <class Widget>
    Widget* child(TFSettings& window, const char* name)
    {
        auto* widget = window.findChild<Widget*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Owns the temporary program folder and the context that the window and the checks share.
    test::AppFixture f;
};

// Captions are collected in index order, so comparing the list checks the tab order as well as the
// names.
QStringList tabCaptions(const QTabWidget& tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs.count(); ++i)
        captions << tabs.tabText(i);
    return captions;
}

// findChildren searches recursively, including tabs that are not shown. The nested "DatabaseTabs"
// widget holds six groups of connections, and the window as a whole must hold exactly 19 "Тест"
// buttons.
TEST_F(TFSettingsTest, ShowsTenTabsInOrderAndTheSixDatabaseGroups)
{
    TFSettings window(f.context);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Настройки программы"));
    EXPECT_EQ(tabCaptions(window.tabs()),
              (QStringList{"Информация", "SQL подключение", "Доступ", "Автоматизация", "Источники", "FTP/HTTP",
                           "Скин", "Звуки", "DC++", "Пути Windows"}));
    auto* databases = child<QTabWidget>(window, "DatabaseTabs");
    ASSERT_NE(databases, nullptr);
    EXPECT_EQ(tabCaptions(*databases), (QStringList{"Зарвел-Студент", "Справочники", "Базы с оценками",
                                                    "Анкетирование", "Транспорт", "Прочее"}));
    int testButtons = 0;
    for (auto* button : window.findChildren<QPushButton*>())
        testButtons += button->text() == QStringLiteral("Тест");
    EXPECT_EQ(testButtons, 19);
}

TEST_F(TFSettingsTest, CreationLoadsTheFilesIntoTheControls)
{
    writeSettings();
    TFSettings window(f.context);
    EXPECT_EQ(child<QLineEdit>(window, "ConnContingentF")->text(), QStringLiteral("Data Source=MAIN;"));
    EXPECT_EQ(child<QLineEdit>(window, "LoginFTPISOT")->text(), QStringLiteral("BRANCH\\Иван"));
    EXPECT_EQ(child<QComboBox>(window, "ProfilePicker")->currentText(), QStringLiteral("Main"));
    // The folders come back one per line, joined by "\n" with no final newline, and each has a
    // trailing slash added: "/srv/a" is shown as "/srv/a/".
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("ContentFolders")->toPlainText(), QStringLiteral("/srv/a/\n/srv/b/"));
    auto* methodBox = child<QGroupBox>(window, "AccessMethod");
    // The radio buttons are taken in findChildren order, and index 2 must be the one the loaded
    // OGHV code checks.
    EXPECT_TRUE(methodBox->findChildren<QRadioButton*>().at(2)->isChecked());
    EXPECT_FALSE(f.session.varData.empty());
    // With no login done, these read-only fields show placeholder texts and not data from a
    // server.
    EXPECT_EQ(child<QLineEdit>(window, "FilialName")->text(), QStringLiteral("Не авторизовались"));
    EXPECT_EQ(child<QLineEdit>(window, "InternetIP")->text(), QStringLiteral("Неизвестно"));
}

TEST_F(TFSettingsTest, SaveButtonWritesProfileAndSettingsOffTheUiThread)
{
    writeSettings();
    // A central connection and a filial id let the save ask the central server for UserID. The
    // script answers the exact statement text, CR LF included, with 9.
    f.session.centralConnectionString = "central";
    f.session.filialId = "5";
    f.sql.answer("Use ZarvelToolKit\r\nSelect UserID from Filial\r\nWhere FilialID = 5",
                 {"UserID"}, {{SqlValue("9")}});
    TFSettings window(f.context);
    auto* login = child<QLineEdit>(window, "LoginFTPISOT");
    // Selecting everything first makes the typed text replace the loaded login instead of being
    // appended to it.
    login->selectAll();
    QTest::keyClicks(login, "saved");

    child<QAbstractButton>(window, "SaveButton")->click();
    // Lets the window handle the completion that the background save posts before the file, log
    // and flag are checked.
    QCoreApplication::processEvents();

    EXPECT_NE(f.folder.read("Settings.ini").find("\r\nLoginFTPISOT=saved\r\n"), std::string::npos);
    // The answered UserID becomes the file's first line: "UserID=9" plus CR LF is 10 characters.
    EXPECT_EQ(f.folder.read("Settings.ini").substr(0, 10), "UserID=9\r\n");
    EXPECT_TRUE(std::filesystem::exists(f.folder / "Profiles/Profile_Main.ini"));
    EXPECT_EQ(window.log().lines().back(), "Готово!");
    // A successful save clears the service's changed flag.
    EXPECT_FALSE(window.service().changed());
}

TEST_F(TFSettingsTest, UserEditsUpdateTheModelAtOnceAndCancelRestoresTheFile)
{
    writeSettings();
    TFSettings window(f.context);
    auto* connection = child<QLineEdit>(window, "ConnContingentF");
    connection->clear();
    QTest::keyClicks(connection, "Data Source=OTHER;");
    // Each keystroke goes into the profile model at once. No save or focus change is needed.
    EXPECT_EQ(f.profile.value("ContingentF"), "Data Source=OTHER;");
    auto* login = child<QLineEdit>(window, "LoginFTPISOT");
    login->selectAll();
    QTest::keyClicks(login, "admin");
    EXPECT_EQ(f.settings.loginFtpIsot, "admin");
    child<QCheckBox>(window, "ShowSQLQuery")->click();
    EXPECT_FALSE(f.settings.showSqlQuery);
    auto* folders = window.findChild<QPlainTextEdit*>("ContentFolders");
    // An empty middle line is kept as an empty entry, but the final newline adds none:
    // "/x/\n\n/y/\n" gives three entries.
    folders->setPlainText(QStringLiteral("/x/\n\n/y/\n"));
    EXPECT_EQ(f.settings.contentFolders, (std::vector<std::string>{"/x/", "", "/y/"}));

    // Cancel reloads from the files that writeSettings wrote, resetting both the controls and the
    // model behind them.
    child<QAbstractButton>(window, "CancelButton")->click();

    EXPECT_EQ(connection->text(), QStringLiteral("Data Source=MAIN;"));
    EXPECT_EQ(f.profile.value("ContingentF"), "Data Source=MAIN;");
    EXPECT_EQ(login->text(), QStringLiteral("BRANCH\\Иван"));
    EXPECT_TRUE(child<QCheckBox>(window, "ShowSQLQuery")->isChecked());
    EXPECT_EQ(f.settings.contentFolders, (std::vector<std::string>{"/srv/a/", "/srv/b/"}));
    // The log line of the reload is only read after pending events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.log().lines().back(), "Загружены настройки из файла");
}

TEST_F(TFSettingsTest, StudentAccessItemWarnsAndStoresItsCode)
{
    TFSettings window(f.context);
    // The answer is scripted before the click because the warning dialog opens during the click.
    f.dialogs.thenAnswer(1);
    auto* methodBox = child<QGroupBox>(window, "AccessMethod");
    methodBox->findChildren<QRadioButton*>().at(3)->click();
    // Radio index 3 stores the code "STD" and marks the settings changed.
    EXPECT_EQ(f.settings.levelAccess, "STD");
    EXPECT_EQ(f.dialogs.only().caption, "Внимание");
    EXPECT_TRUE(window.service().changed());
}

TEST_F(TFSettingsTest, TestButtonColoursTheLabel)
{
    // The connection text is set before the window is built so that the window loads it.
    f.profile.setValue("ContingentF", "Data Source=C;");
    // The scripts match the statement text exactly: each test button sends "use <name> Select *
    // from dbInfo". One is answered and the other fails.
    f.sql.answer("use ContingentF Select * from dbInfo", {"DbVersion"}, {{SqlValue("1")}});
    f.sql.fail("use DBDictionary Select * from dbInfo", "Cannot open database");
    TFSettings window(f.context);

    child<QPushButton>(window, "TestConnContingentF")->click();
    child<QPushButton>(window, "TestConnDBDictionary")->click();

    EXPECT_TRUE(child<QLabel>(window, "LabelConnContingentF")->styleSheet().contains("green"));
    EXPECT_TRUE(child<QLabel>(window, "LabelConnDBDictionary")->styleSheet().contains("red"));
    // Exactly two statements are recorded, so each click sends one statement and nothing else.
    EXPECT_EQ(f.sql.recorded().size(), 2u);
}

TEST_F(TFSettingsTest, FolderEditGetsItsSlashAndMarksTheChange)
{
    TFSettings window(f.context);
    window.show();
    auto* download = child<QLineEdit>(window, "PathDownLoadContentRORUD");
    // Index 5 is the "FTP/HTTP" tab. It is made current on the shown window so that the edit can
    // take keyboard focus.
    window.tabs().setCurrentIndex(5);
    download->setFocus();
    download->clear();
    QTest::keyClicks(download, "/data/dl");
    // Return commits the edit: "/data/dl" is stored with its slash added, as "/data/dl/", and the
    // change is marked.
    QTest::keyClick(download, Qt::Key_Return);
    EXPECT_EQ(f.settings.pathDownLoadContent, "/data/dl/");
    EXPECT_TRUE(window.service().changed());
}

TEST_F(TFSettingsTest, ClosingWithChangesAsksAndHidesTheWindow)
{
    TFSettings window(f.context);
    bool closed = false;
    window.setOnClosed([&closed] { closed = true; });
    window.show();
    window.tabs().setCurrentIndex(3);
    // Hiding and showing the window again must bring it back to its first tab.
    window.hide();
    window.show();
    EXPECT_EQ(window.tabs().currentIndex(), 0);

    window.service().markChanged();
    // The scripted answer 3 declines saving, so the close question is asked but no save runs, and
    // no SQL is recorded.
    f.dialogs.thenAnswer(3);  // "Нет"
    window.close();
    EXPECT_EQ(f.dialogs.only().lines.front(), "Настройки были изменены. Сохранить их?");
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(f.sql.recorded().empty());
}

// Text pasted from a Windows clipboard ends in CR LF: no edit of the window may keep it,
// or the saved file would get lines (keys) of its own.
TEST_F(TFSettingsTest, PastedLineBreaksAreDroppedInEveryEdit)
{
    TFSettings window(f.context);
    int pasted = 0;
    // The clipboard is reset for every edit and each edit's whole text is replaced, so every check
    // sees only the pasted text.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (edit->isReadOnly())
            continue;
        QApplication::clipboard()->setText(QStringLiteral("value\r\nLevelAccess=RYTP\r\n"));
        edit->selectAll();
        edit->paste();
        // QLineEdit's default maxLength is 32767. Edits with a smaller limit cut the paste, so
        // only the absence of line breaks is checked there.
        if (edit->maxLength() < 32767) {  // the password fields take 15 characters of what is pasted
            EXPECT_FALSE(edit->text().contains(QLatin1Char('\n')) || edit->text().contains(QLatin1Char('\r')));
        } else {
            // The line breaks are dropped, not turned into spaces: "value" and the second line
            // join directly.
            EXPECT_EQ(edit->text(), QStringLiteral("valueLevelAccess=RYTP")) << edit->objectName().toStdString();
        }
        ++pasted;
    }
    EXPECT_GT(pasted, 30) << "the connection texts, paths, logins and passwords";
    EXPECT_EQ(f.settings.proxyPassword, "valueLevelAccess=RYTP");
    EXPECT_EQ(f.settings.passwordFtpIsot, "valueLevelAccess=RYTP");
    EXPECT_EQ(f.profile.value("ContingentF"), "valueLevelAccess=RYTP");
    EXPECT_EQ(f.settings.profileDefault, "valueLevelAccess=RYTP");
    // The pasted text has reached the model. When the settings are written out there is still
    // exactly one LevelAccess line, so a pasted line cannot add a key of its own.
    const auto lines = SettingsFile::lines(f.settings, "77");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("LevelAccess="); }), 1);
}

}  // namespace
}  // namespace zt
