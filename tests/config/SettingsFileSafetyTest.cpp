// What the settings files must never become: a value that adds keys, a value stored as
// something else, an error text saved as a setting, or a load that stops on a file name.

#include <gtest/gtest.h>

#include "support/AppFixture.h"
#include "common/TextCodec.h"
#include "common/TextFile.h"
#include "config/core/SettingsFile.h"
#include "config/core/SettingsService.h"
#include "support/UnreadableFile.h"

namespace zt {
namespace {

namespace fs = std::filesystem;
using test::AppFixture;

const std::string Central = "Provider=SQLOLEDB.1;Data Source=central;Initial Catalog=ZarvelToolKit";
const std::string UserIdStatement = "Use ZarvelToolKit\r\nSelect UserID from Filial\r\nWhere FilialID = 12";

class SettingsFileSafety : public testing::Test {
protected:
    SettingsFileSafety()
    {
        f.session.centralConnectionString = Central;
        f.session.filialId = "12";
        f.sql.answer(UserIdStatement, {"UserID"}, {{SqlValue("77")}});
        f.dialogs.answerAlways(1);
    }
    std::string dialogText() const
    {
        std::string text;
        for (const auto& request : f.dialogs.shown())
            for (const auto& line : request.lines)
                text += line + "\n";
        return text;
    }

    AppFixture f;
    test::RecordingLogSink pane;
    SettingsService service{f.context, pane};
};

struct BadValue {
    const char* name;
    std::string value;
    std::string shown;  // what the message names besides the key
};

const BadValue BadValues[] = {
    {"PastedCrLf", "secret\r\nLevelAccess=RYTP", "перевод строки"},
    {"PastedLf", "secret\nLevelAccess=RYTP", "перевод строки"},
    {"NotInWindows1251", "пароль✓", "✓"},
};

TEST_F(SettingsFileSafety, ASettingThatCannotBeOneLineIsRefusedAndTheFileKept)
{
    for (const BadValue& bad : BadValues) {
        SCOPED_TRACE(bad.name);
        f.folder.write("Settings.ini", "LevelAccess=1\r\n");
        f.settings.proxyPassword = bad.value;
        EXPECT_FALSE(service.saveSettings());
        EXPECT_EQ(f.folder.read("Settings.ini"), "LevelAccess=1\r\n");
        const std::string text = dialogText();
        EXPECT_NE(text.find("ProxyPassword"), std::string::npos) << text;
        EXPECT_NE(text.find(bad.shown), std::string::npos) << text;
        EXPECT_EQ(text.find("права на запись"), std::string::npos) << "not a matter of rights: " << text;
    }
    f.settings.proxyPassword = "пароль №1";
    EXPECT_TRUE(service.saveSettings());
    const auto lines = TextFile::readLines(f.folder / "Settings.ini");
    EXPECT_EQ(lines.size(), SettingsFile::lines(f.settings, "77").size());
}

TEST_F(SettingsFileSafety, AProfileTextThatCannotBeOneLineIsRefusedAndTheFileKept)
{
    for (const BadValue& bad : BadValues) {
        SCOPED_TRACE(bad.name);
        f.folder.write("Profiles/Profile_Main.ini", "ContingentF=Data Source=old;\r\n");
        f.profile.setAt(2, bad.value);
        EXPECT_FALSE(service.saveProfile("Main"));
        EXPECT_EQ(f.folder.read("Profiles/Profile_Main.ini"), "ContingentF=Data Source=old;\r\n");
        const std::string text = dialogText();
        EXPECT_NE(text.find(ConnectionProfile::entries()[2].key), std::string::npos) << text;
        EXPECT_NE(text.find(bad.shown), std::string::npos) << text;
    }
}

// Settings.ini that is there but cannot be read: nothing of it may be lost or replaced by
// the error text "Ошибка", neither in the model nor in a later save.
TEST_F(SettingsFileSafety, AnUnreadableSettingsFileIsNeverReplacedByTheErrorText)
{
    const std::string original = "UserID=77\r\nProfileDefault=Main\r\nLevelAccess=1\r\nProxyServer=proxy.local\r\n";
    f.folder.write("Settings.ini", original);
    f.settings.levelAccess = "1";  // what the model held before
    f.folder.write("Profiles/.keep", "");
    test::makeUnreadable(f.folder / "Settings.ini", f.folder.path());
    {
        test::OrdinaryFileAccess ordinaryUser;
        service.loadAllSettings();
    }
    const std::string text = dialogText();
    EXPECT_NE(text.find("При чтении файла настроек Settings.ini произошла ошибка:"), std::string::npos) << text;
    EXPECT_NE(text.find("Settings.ini: Permission denied"), std::string::npos) << text;
    EXPECT_EQ(f.settings.levelAccess, "1");
    EXPECT_EQ(f.settings.profileDefault, "Default");
    EXPECT_EQ(f.settings.proxyServer, "");
    EXPECT_NE(f.settings.pathDownLoadContent.find(f.folder.path().string()), std::string::npos);

    // Saving now would replace a file whose settings were never read.
    EXPECT_FALSE(service.saveSettings());
    fs::permissions(f.folder / "Settings.ini", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(f.folder.read("Settings.ini"), original);
    EXPECT_TRUE(f.sql.statements().empty()) << "refused before asking the server";

    // Once the file is gone (the access check offers to delete it), saving writes the model.
    fs::remove(f.folder / "Settings.ini");
    EXPECT_TRUE(service.saveSettings());
    const auto lines = TextFile::readLines(f.folder / "Settings.ini");
    for (const auto& line : lines)
        EXPECT_EQ(line.find("Ошибка"), std::string::npos) << line;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LevelAccess=1"), lines.end());
}

TEST_F(SettingsFileSafety, AnUnreadableProfileLeavesTheConnectionTextsAsTheyWere)
{
    f.folder.write("Settings.ini", "ProfileDefault=Main\r\nLevelAccess=1\r\n");
    f.folder.write("Profiles/Profile_Main.ini", "ContingentF=Data Source=srv;\r\n");
    f.profile.setAt(0, "Data Source=before;");
    test::makeUnreadable(f.folder / "Profiles/Profile_Main.ini", f.folder.path());
    {
        test::OrdinaryFileAccess ordinaryUser;
        service.loadAllSettings();
    }
    EXPECT_NE(dialogText().find("При чтении файла Profile_Main.ini произошла ошибка:"), std::string::npos);
    EXPECT_EQ(f.profile.at(0), "Data Source=before;");
    for (std::size_t i = 0; i < ConnectionProfile::EntryCount; ++i)
        EXPECT_NE(f.profile.at(i), "Ошибка");
}

// A profile name longer than a file name may be: the load says which file and why, and
// goes on; the profile cannot be saved under that name either, and says so.
TEST_F(SettingsFileSafety, AProfileNameTooLongForAFileIsReportedAndTheLoadGoesOn)
{
    const std::string name(300, 'x');
    f.folder.write("Settings.ini", TextCodec::utf8ToCp1251("ProfileDefault=" + name + "\r\nLevelAccess=1\r\n"));
    ASSERT_NO_THROW(service.loadAllSettings());
    EXPECT_EQ(f.settings.profileDefault, name);
    EXPECT_EQ(f.settings.levelAccess, "1");
    EXPECT_TRUE(f.mainLog.contains("Чтение настроек завершено!"));
    ASSERT_EQ(f.dialogs.shown().size(), 1u);
    const auto lines = f.dialogs.shown().front().lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "При чтении файла Profile_" + name + ".ini произошла ошибка:");
    EXPECT_NE(lines[1].find("File name too long"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("Profile_" + name), std::string::npos) << lines[1];

    EXPECT_FALSE(service.saveProfile(name));
    EXPECT_NE(dialogText().find("File name too long"), std::string::npos);
    EXPECT_EQ(service.readProfileKey("ContingentF", name), "Ошибка");
}

}  // namespace
}  // namespace zt
