// Values that hold other keys' names, read back through the real writers and the shared
// lookup: whatever an administrator types into one setting (a proxy password such as
// "pw=LevelAccess=9;", a server name such as "ftp.ProxyServer.example") comes back as typed
// and changes no other setting, in Settings.ini and in a connection profile alike. And the
// forms hand-edited files take: a UTF-8 byte-order mark, LF or CR LF, blanks around "=".

#include <gtest/gtest.h>

#include <functional>

#include "common/KeyLookup.h"
#include "common/TextCodec.h"
#include "common/TextFile.h"
#include "config/core/ProfileFile.h"
#include "config/core/SettingsFile.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

std::vector<std::string> keysOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> keys;
    for (const auto& line : lines)
        keys.push_back(line.substr(0, line.find('=')));
    return keys;
}

// Every key of the file but `except`, each followed by "=" and a value of its own: the
// strongest bait a line can hold for a reader that looks for key names anywhere.
std::string bait(const std::vector<std::string>& keys, const std::string& except)
{
    std::string text = "pw=";
    for (const auto& key : keys)
        if (key != except)
            text += key + "=9;" + " ftp." + key + ".example ";
    return text + "/";
}

Settings baseline()
{
    Settings s;
    s.levelAccess = "0";
    s.proxyUse = true;
    s.contentFolders = {"/srv/content/internal/"};
    s.pathCombatSL = "/mnt/slides/";  // paths read back with their closing "/"
    s.pathDownLoadContent = "/home/admin/Download/";
    return s;
}

struct TextSetting {
    const char* key;
    std::function<std::string&(Settings&)> field;
};

TEST(HostileSettingValues, EveryTypedValueComesBackAndTouchesNoOtherSetting)
{
    const std::vector<TextSetting> fields{
        {"ProfileDefault", [](Settings& s) -> std::string& { return s.profileDefault; }},
        {"SkinDefault", [](Settings& s) -> std::string& { return s.skinDefault; }},
        {"PathCombatSL", [](Settings& s) -> std::string& { return s.pathCombatSL; }},
        {"PathDownLoadContentRORUD", [](Settings& s) -> std::string& { return s.pathDownLoadContent; }},
        {"ServerFTPISOT", [](Settings& s) -> std::string& { return s.serverFtpIsot; }},
        {"LoginFTPISOT", [](Settings& s) -> std::string& { return s.loginFtpIsot; }},
        {"PasswordFTPISOT", [](Settings& s) -> std::string& { return s.passwordFtpIsot; }},
        {"ProxyServer", [](Settings& s) -> std::string& { return s.proxyServer; }},
        {"ProxyPort", [](Settings& s) -> std::string& { return s.proxyPort; }},
        {"ProxyLogin", [](Settings& s) -> std::string& { return s.proxyLogin; }},
        {"ProxyPassword", [](Settings& s) -> std::string& { return s.proxyPassword; }},
        {"UPRFolder", [](Settings& s) -> std::string& { return s.uprFolder; }},
        {"SoundFile01", [](Settings& s) -> std::string& { return s.sound(1).file; }},
        {"ContentRORUD00", [](Settings& s) -> std::string& { return s.contentFolders.front(); }},
    };
    const std::vector<std::string> keys = keysOf(SettingsFile::lines(baseline(), "42"));
    for (const auto& field : fields) {
        SCOPED_TRACE(field.key);
        Settings original = baseline();
        field.field(original) = bait(keys, field.key);
        test::TempFolder folder;
        SettingsFile::write(folder / "Settings.ini", original, "42");

        Settings readBack;
        SettingsFile::apply(TextFile::readLines(folder / "Settings.ini"), readBack);
        readBack.pathCombatTemp = original.pathCombatTemp;  // never read back: it comes from the profile

        EXPECT_EQ(SettingsFile::lines(readBack, "42"), SettingsFile::lines(original, "42"));
        EXPECT_EQ(readBack.levelAccess, "0") << "the access code is never taken from another value";
    }
}

TEST(HostileSettingValues, EveryProfileTextComesBackAndTouchesNoOtherDatabase)
{
    ConnectionProfile plain;
    for (std::size_t i = 0; i < ConnectionProfile::EntryCount; ++i)
        plain.setAt(i, "Data Source=S" + std::to_string(i) + ";");
    plain.setValue("PathTempRORUD", "/mnt/temp/");
    const std::vector<std::string> keys = keysOf(ProfileFile::lines(plain));
    for (std::size_t i = 0; i < ConnectionProfile::EntryCount; ++i) {
        SCOPED_TRACE(keys[i]);
        ConnectionProfile original = plain;
        original.setAt(i, bait(keys, keys[i]));
        test::TempFolder folder;
        ProfileFile::write(folder / "Profile_Main.ini", original);

        ConnectionProfile readBack;
        ProfileFile::apply(TextFile::readLines(folder / "Profile_Main.ini"), readBack);

        EXPECT_EQ(ProfileFile::lines(readBack), ProfileFile::lines(original));
    }
}

struct HandEditedCase {
    const char* name;
    std::string bytes;
    const char* key;
    std::string expected;
};

TEST(HandEditedFiles, TheLookupReadsWhatTheAdministratorWrote)
{
    const std::string bom = "\xEF\xBB\xBF";
    const HandEditedCase cases[] = {
        {"byte-order mark before the first key", bom + "UserID=42\r\nProfileDefault=Главный\r\n", "UserID", "42"},
        {"byte-order mark: the rest is UTF-8", bom + "UserID=42\r\nProfileDefault=Главный\r\n", "ProfileDefault",
         "Главный"},
        {"Windows-1251 without a mark", TextCodec::utf8ToCp1251("ProfileDefault=Главный\r\n"), "ProfileDefault",
         "Главный"},
        {"LF line ends", "A=1\nProxyServer=10.0.0.1\n", "ProxyServer", "10.0.0.1"},
        {"blanks before the equals sign", "ProxyPort =3128\r\n", "ProxyPort", "3128"},
        {"blanks after the equals sign stay in the value", "ProxyPassword= a=b \r\n", "ProxyPassword", " a=b "},
        {"the key's name inside an earlier value", "ProxyPassword=pw=LevelAccess=9;\r\nLevelAccess=0\r\n",
         "LevelAccess", "0"},
        {"the key's name inside a longer key", "XProxyPort=1\r\nProxyPort=8080\r\n", "ProxyPort", "8080"},
        {"a server name holding another key", "ServerFTPISOT=ftp.ProxyServer.example\r\nProxyServer=p\r\n",
         "ProxyServer", "p"},
        {"only a name inside a value: the key is missing", "ServerFTPISOT=ftp.ProxyServer=x\r\n", "ProxyServer", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        EXPECT_EQ(KeyLookup::read(folder.write("Settings.ini", c.bytes), c.key), c.expected);
    }
}

}  // namespace
}  // namespace zt
