// Settings.ini: the lookup rule as the settings see it, each key's read-back rule, and the
// exact bytes the writer produces.

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <functional>

#include "common/TextFile.h"
#include "config/core/AccessMethod.h"
#include "config/core/SettingsFile.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

// Builds one fully populated Settings value and checks that SettingsFile writes it as exact
// Windows-1251 bytes with CR LF line ends and private file permissions, and that apply() reads
// those bytes back into the same lines. Parameterised cases then pin the rule for each kind of key
// when it is read: path keys gain a trailing slash or become "/" when missing, check boxes clear
// when missing, and some keys keep their old value. Content folders use numbered keys that must
// stay distinct past ten and past a hundred. A last test ties each AccessMethod item to its stored
// code in both directions.
Settings fixture()
{
    Settings s;
    // Non-ASCII text here is what the writer must turn into the single-byte Windows-1251 form
    // shown in ExpectedBytes.
    s.profileDefault = "Основной";
    s.skinDefault = "Default";
    s.saveLogAction = true;
    s.checkUpdate = UpdateMode::Notify;
    s.checkVersionBase = true;
    s.checkVersionProg = false;
    s.showSqlQuery = true;
    s.pathCombatTemp = "/mnt/rorud/temp/";
    s.pathCombatSL = "/mnt/slides/";
    // Two folders give the keys ContentRORUD00 and ContentRORUD01, so ExpectedBytes has 47 fixed
    // lines plus these 2.
    s.contentFolders = {"/srv/content/internal/", "/mnt/Контент/internal/"};
    s.deleteFromTemp = false;
    s.pathDownLoadContent = "/home/admin/Download/";
    s.serverFtpIsot = "vovu1.zarvel.local";
    // The doubled backslash is one backslash in the value and also in the written line.
    s.loginFtpIsot = "BRANCH\\Иванов";
    // A value that contains '=' must be written as it is; the key ends at the first '='.
    s.passwordFtpIsot = "p@ss=1";
    s.ftpPassive = true;
    s.autoSyncContent = true;
    s.autoRequestContent = false;
    s.proxyUse = true;
    s.proxyVovu = false;
    s.proxyServer = "10.0.0.1";
    s.proxyPort = "3128";
    s.proxyLogin = "proxy";
    s.proxyPassword = "секрет";
    s.uprFolder = "/srv/upr/";
    s.levelAccess = "OGHV";
    s.soundOn = true;
    // Odd events are on and even events off, so the written SoundNNOn lines alternate 1 and 0 from
    // Sound01On=1.
    for (int event = 1; event <= Settings::SoundEventCount; ++event)
        s.sound(event) = {event % 2 == 1, event == 4 ? "" : "MAX_" + std::to_string(event) + ".wav"};
    // Overrides event 9's generated name so that one sound file name needs non-ASCII bytes.
    s.sound(9).file = "Звук.wav";
    s.dcInstallFolder = "/opt/dc++/";
    // An empty DC folder is still written as a key with nothing after '='.
    s.dcUserFolder = "";
    return s;
}

// The fixture as Windows-1251 bytes with CR LF, written out by hand.
const std::string ExpectedBytes =
    "UserID=42\r\n"
    "ProfileDefault=\xCE\xF1\xED\xEE\xE2\xED\xEE\xE9\r\n"
    "SkinDefault=Default\r\n"
    "SaveLogAction=1\r\n"
    "CheckUpdate=1\r\n"
    "CheckVersionBase=1\r\n"
    "CheckVersionProg=0\r\n"
    "ShowSQLQuery=1\r\n"
    "PathCombatTemp=/mnt/rorud/temp/\r\n"
    "PathCombatSL=/mnt/slides/\r\n"
    "ContentRORUD00=/srv/content/internal/\r\n"
    "ContentRORUD01=/mnt/\xCA\xEE\xED\xF2\xE5\xED\xF2/internal/\r\n"
    "DeleteFromTemp=0\r\n"
    "PathDownLoadContentRORUD=/home/admin/Download/\r\n"
    "ServerFTPISOT=vovu1.zarvel.local\r\n"
    "LoginFTPISOT=BRANCH\\\xC8\xE2\xE0\xED\xEE\xE2\r\n"
    "PasswordFTPISOT=p@ss=1\r\n"
    "FTPPassive=1\r\n"
    "AutoSyncContent=1\r\n"
    "AutoRequestContent=0\r\n"
    "ProxyUse=1\r\n"
    "ProxyVOVU=0\r\n"
    "ProxyServer=10.0.0.1\r\n"
    "ProxyPort=3128\r\n"
    "ProxyLogin=proxy\r\n"
    "ProxyPassword=\xF1\xE5\xEA\xF0\xE5\xF2\r\n"
    "UPRFolder=/srv/upr/\r\n"
    "LevelAccess=OGHV\r\n"
    "SoundOn=1\r\n"
    "Sound01On=1\r\nSound02On=0\r\nSound03On=1\r\nSound04On=0\r\nSound05On=1\r\n"
    "Sound06On=0\r\nSound07On=1\r\nSound08On=0\r\nSound09On=1\r\n"
    "SoundFile01=MAX_1.wav\r\nSoundFile02=MAX_2.wav\r\nSoundFile03=MAX_3.wav\r\nSoundFile04=\r\n"
    "SoundFile05=MAX_5.wav\r\nSoundFile06=MAX_6.wav\r\nSoundFile07=MAX_7.wav\r\nSoundFile08=MAX_8.wav\r\n"
    "SoundFile09=\xC7\xE2\xF3\xEA.wav\r\n"
    "DCInstallDir=/opt/dc++/\r\n"
    "DCUserFolder=\r\n";

TEST(SettingsFileWrite, WritesTheWholeFileByteForByteAndReadsItBack)
{
    test::TempFolder folder;
    const auto path = folder / "Settings.ini";
    const Settings original = fixture();
    // The third argument is written as the first line, "UserID=42"; the Settings value itself
    // holds no user id.
    SettingsFile::write(path, original, "42");

    EXPECT_EQ(folder.read("Settings.ini"), ExpectedBytes);
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the permission bits are compared: the file holds passwords, so only its owner may read
    // or write it (0600).
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    Settings readBack;
    // Starts from a different access code so the check below proves LevelAccess really comes from
    // the file and is not an untouched value that happens to match.
    readBack.levelAccess = "something else";
    SettingsFile::apply(TextFile::readLines(path), readBack);
    readBack.pathCombatTemp = original.pathCombatTemp;  // never read back: it comes from the profile
    // Compares the written lines and not each field, so every key the writer emits takes part in
    // the round trip.
    EXPECT_EQ(SettingsFile::lines(readBack, "42"), SettingsFile::lines(original, "42"));
}

TEST(SettingsFileWrite, NumbersContentFoldersWithTwoDigitsBelowTen)
{
    Settings settings;
    // Twelve folders cross the two-digit boundary: index 9 gives "09" and index 10 gives "10".
    for (int i = 0; i < 12; ++i)
        settings.contentFolders.push_back("/c" + std::to_string(i) + "/");
    std::vector<std::string> keys;
    for (const auto& line : SettingsFile::lines(settings, "1"))
        if (line.rfind("ContentRORUD", 0) == 0)
            keys.push_back(line.substr(0, line.find('=')));
    const std::vector<std::string> expected{"ContentRORUD00", "ContentRORUD01", "ContentRORUD02", "ContentRORUD03",
                                            "ContentRORUD04", "ContentRORUD05", "ContentRORUD06", "ContentRORUD07",
                                            "ContentRORUD08", "ContentRORUD09", "ContentRORUD10", "ContentRORUD11"};
    EXPECT_EQ(keys, expected);
    // Worked count: 47 lines that are always written, plus one line per content folder, 47 + 12 =
    // 59.
    EXPECT_EQ(SettingsFile::lines(settings, "1").size(), 47u + 12u);
}

// OrderExchange is written only by a branch that turned it on, so other files keep their
// bytes; it reads back either way.
TEST(SettingsFileWrite, OrderExchangeIsWrittenOnlyWhenOn)
{
    // Covers both states in one test so the line count and the read-back are checked each way.
    for (bool on : {false, true}) {
        Settings settings;
        settings.orderExchange = on;
        const auto lines = SettingsFile::lines(settings, "1");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "OrderExchange=1"), on ? 1 : 0);
        // 47 fixed lines, and one more only when the flag is on.
        EXPECT_EQ(lines.size(), 47u + (on ? 1u : 0u));
        Settings readBack;
        // Starts from the opposite value so that apply must both set the flag when the line is
        // there and clear it when the line is absent.
        readBack.orderExchange = !on;
        SettingsFile::apply(lines, readBack);
        EXPECT_EQ(readBack.orderExchange, on);
    }
}

// One read case: raw lines to apply, an optional setup that seeds old values, and a check of the
// result.
struct ReadCase {
    const char* name;
    std::vector<std::string> lines;
    // May be nullptr; the test then applies the lines to a default-constructed Settings.
    std::function<void(Settings&)> before;
    std::function<void(const Settings&)> check;
};

class SettingsFileRead : public testing::TestWithParam<ReadCase> {};

// Each case applies only its own lines, so every key not listed is read as missing and follows its
// own missing-key rule.
TEST_P(SettingsFileRead, AppliesTheReadBackRule)
{
    Settings settings;
    // Seeds a value before apply so that a case can tell "kept" from "reset to default".
    if (GetParam().before)
        GetParam().before(settings);
    SettingsFile::apply(GetParam().lines, settings);
    GetParam().check(settings);
}

// The lambda at the end gives each case its own name, so a failure names the rule that broke.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsFileRead,
    testing::Values(
        ReadCase{"KeyInsideALongerWordEarlierIsNotTheKey",
                 {"MySkinDefault=Red", "SkinDefault=Blue"},
                 nullptr,
                 [](const Settings& s) { EXPECT_EQ(s.skinDefault, "Blue"); }},
        ReadCase{"MissingPathKeyBecomesSlash",
                 {"SkinDefault=Blue"},
                 [](Settings& s) { s.pathCombatSL = "/old/"; },
                 [](const Settings& s) {
                     // The key is absent, so the seeded "/old/" is replaced by "/" and not kept.
                     EXPECT_EQ(s.pathCombatSL, "/");
                     // The download path was never seeded and also reads as "/" when its key is
                     // missing.
                     EXPECT_EQ(s.pathDownLoadContent, "/");
                 }},
        ReadCase{"PathGetsItsSlash",
                 {"PathDownLoadContentRORUD=/tmp/dl"},
                 nullptr,
                 [](const Settings& s) { EXPECT_EQ(s.pathDownLoadContent, "/tmp/dl/"); }},
        ReadCase{"MissingCheckBoxKeyClears",
                 {"ShowSQLQuery=yes"},
                 [](Settings& s) { s.deleteFromTemp = s.autoSyncContent = s.showSqlQuery = true; },
                 [](const Settings& s) {
                     // Absent from the lines, so it is cleared even though it was set to true
                     // beforehand.
                     EXPECT_FALSE(s.deleteFromTemp);
                     EXPECT_FALSE(s.autoSyncContent);
                     // The key is present but "yes" still reads as off, so being present is not
                     // enough to turn it on.
                     EXPECT_FALSE(s.showSqlQuery);
                 }},
        ReadCase{"MissingOrUnknownCheckUpdateKeeps",
                 {"CheckUpdate=7"},
                 [](Settings& s) { s.checkUpdate = UpdateMode::Manual; },
                 [](const Settings& s) { EXPECT_EQ(s.checkUpdate, UpdateMode::Manual); }},
        ReadCase{"CheckUpdateSelectsItem",
                 {"CheckUpdate=1"},
                 nullptr,
                 [](const Settings& s) { EXPECT_EQ(s.checkUpdate, UpdateMode::Notify); }},
        ReadCase{"MissingLevelAccessKeeps",
                 {"ProfileDefault=Main"},
                 [](Settings& s) { s.levelAccess = "RYTP"; },
                 [](const Settings& s) { EXPECT_EQ(s.levelAccess, "RYTP"); }},
        ReadCase{"EmptyProfileBecomesDefault",
                 {"ProfileDefault="},
                 [](Settings& s) { s.profileDefault = "Main"; },
                 [](const Settings& s) { EXPECT_EQ(s.profileDefault, "Default"); }},
        ReadCase{"EmptyContentLineEndsTheList",
                 {"ContentRORUD00=/a", "ContentRORUD01=", "ContentRORUD02=/c/"},
                 [](Settings& s) { s.contentFolders = {"/old/"}; },
                 [](const Settings& s) { EXPECT_EQ(s.contentFolders, std::vector<std::string>{"/a/"}); }},
        ReadCase{"DcFoldersGetTheirSlashAndStayEmptyWhenMissing",
                 {"DCInstallDir=/opt/dc++"},
                 [](Settings& s) { s.dcUserFolder = "/old/"; },
                 [](const Settings& s) {
                     // The DC folders get a trailing slash like the path keys: "/opt/dc++" becomes
                     // "/opt/dc++/".
                     EXPECT_EQ(s.dcInstallFolder, "/opt/dc++/");
                     // Unlike the path keys, a missing DC folder becomes empty and not "/".
                     EXPECT_EQ(s.dcUserFolder, "");
                 }},
        ReadCase{"ContentTenIsNotContentHundred",
                 [] {
                     // Writes folders 0 to 100, so the key for 10 is a prefix of the key for 100
                     // and a lookup must not mix them up.
                     std::vector<std::string> lines;
                     for (int i = 0; i <= 100; ++i)
                         lines.push_back(SettingsFile::contentKey(static_cast<std::size_t>(i)) + "=/f" +
                                         std::to_string(i) + "/");
                     // One line past index 100; the size check below shows the reader does not
                     // take this index in.
                     lines.push_back(SettingsFile::contentKey(101) + "=/beyond/");
                     return lines;
                 }(),
                 nullptr,
                 [](const Settings& s) {
                     // 101 entries means indices 0 to 100 were all read and the index 101 line was
                     // not.
                     ASSERT_EQ(s.contentFolders.size(), 101u);
                     EXPECT_EQ(s.contentFolders[10], "/f10/");
                     EXPECT_EQ(s.contentFolders[100], "/f100/");
                 }}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(AccessMethodCodes, ItemsAndCodesMatchBothWays)
{
    // One code per item, in item order; the same list is used both to look up a code by item and
    // an item by code.
    const std::vector<std::string> codes{"0", "1", "OGHV", "STD", "DTDRH"};
    for (int item = 0; item < AccessMethod::ItemCount; ++item) {
        EXPECT_EQ(AccessMethod::codeOf(item), codes[static_cast<std::size_t>(item)]);
        EXPECT_EQ(AccessMethod::itemOf(codes[static_cast<std::size_t>(item)]), item);
    }
    // Codes that belong to no item, including an empty and a non-ASCII one, all map to -1; the
    // settings service test shows such a code such as RYTP staying in place through a save.
    for (const char* unshown : {"3", "RYTP", "", "Ошибка"})
        EXPECT_EQ(AccessMethod::itemOf(unshown), -1) << unshown;
}

}  // namespace
}  // namespace zt
