// A program folder copied from a Windows installation: its Settings.ini and profile hold
// Windows paths. The start-up names the unmapped ones once, saving keeps every path as the
// Windows program wrote it, and only the program's use goes through the map.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/TextFile.h"
#include "config/core/SettingsFile.h"
#include "config/core/SettingsService.h"
#include "config/core/WindowsPathReview.h"
#include "support/AppFixture.h"

namespace zt {
namespace {

// As the Windows program writes it: Windows-1251, CR LF, its own keys only.
const std::string WindowsSettings =
    "UserID=7305\r\nProfileDefault=Default\r\nSkinDefault=Default\r\nSaveLogAction=0\r\nCheckUpdate=2\r\n"
    "CheckVersionBase=0\r\nCheckVersionProg=0\r\nShowSQLQuery=1\r\nPathCombatTemp=C:\\Zarvel\\Temp\\\r\n"
    "PathCombatSL=C:\\Zarvel\\Slides\\\r\nContentRORUD00=D:\\Content\\Disk1\\\r\n"
    "ContentRORUD01=\\\\FILESRV\\\xCA\xEE\xED\xF2\xE5\xED\xF2\\\r\nDeleteFromTemp=1\r\n"
    "PathDownLoadContentRORUD=C:\\Zarvel\\Download\\\r\nServerFTPISOT=vovu1.zarvel.local\r\n"
    "UPRFolder=/srv/upr/\r\nLevelAccess=1\r\n";
// The profile's temp path is the same as PathCombatTemp in Settings.ini, which is how the test
// checks that a path found in both files is listed once.
const std::string WindowsProfile = "ContingentF=Data Source=SRV;\r\nPathTempRORUD=C:\\Zarvel\\Temp\\\r\n";

// The exact text the save sends to fetch UserID for filial 305, CR LF included, so the scripted
// answer matches it.
const std::string UserIdStatement = "Use ZarvelToolKit\r\nSelect UserID from Filial\r\nWhere FilialID = 305";

// Members are initialised in declaration order. f must come first because the service and the
// review are both built on f.context.
class WindowsPathReviewTest : public testing::Test {
protected:
    // Each test starts from the Windows files already loaded into f.settings and the profile.
    WindowsPathReviewTest()
    {
        f.folder.write("Settings.ini", WindowsSettings);
        f.folder.write("Profiles/Profile_Default.ini", WindowsProfile);
        service.loadAllSettings();
    }

    std::vector<std::string> settingsLines() const { return TextFile::readLines(f.folder / "Settings.ini"); }

    test::AppFixture f;
    test::RecordingLogSink pane;
    SettingsService service{f.context, pane};
    WindowsPathReview review{f.context};
};

TEST_F(WindowsPathReviewTest, ListsTheWindowsPathsOfTheSettingsAndWhichAreUnmapped)
{
    std::vector<std::string> paths;
    for (const auto& item : review.windowsPaths())
        paths.push_back(item.path);
    // The expected order is the order in which the review lists the paths. The five paths are
    // exactly the drive letter and UNC ones.
    const std::vector<std::string> expected{"C:\\Zarvel\\Download\\", "D:\\Content\\Disk1\\", "\\\\FILESRV\\Контент\\",
                                            "C:\\Zarvel\\Temp\\", "C:\\Zarvel\\Slides\\"};
    EXPECT_EQ(paths, expected) << "the POSIX UPR folder is no Windows path";
    EXPECT_EQ(review.unmapped().size(), 5u);

    // The second map key is in lower case while the setting is not: the UNC folder counting as
    // mapped shows that prefix matching ignores case.
    f.settings.pathMap = {{"C:\\Zarvel", "/home/z"}, {"\\\\filesrv\\контент", "/mnt/k"}};
    std::vector<std::string> left;
    for (const auto& item : review.unmapped())
        left.push_back(item.path);
    EXPECT_EQ(left, std::vector<std::string>{"D:\\Content\\Disk1\\"});
    // A worked mapping: the prefix "C:\Zarvel" becomes "/home/z", and the rest, "\Download\", is
    // turned into "/Download/".
    EXPECT_EQ(f.context.localPath("C:\\Zarvel\\Download\\").path, "/home/z/Download/");
}

TEST_F(WindowsPathReviewTest, NoticeIsShownOnceAndAgainOnlyForANewUnmappedPath)
{
    f.dialogs.thenAnswer(1);
    EXPECT_TRUE(review.noticeOnce());
    const auto shown = f.dialogs.only();
    EXPECT_EQ(shown.caption, "Внимание");
    const std::string all = ::testing::PrintToString(shown.lines);
    // One opening line, the five unmapped paths, and one closing line that names the "Пути
    // Windows" tab.
    EXPECT_EQ(shown.lines.size(), 1u + 5u + 1u) << all << " (C:\\Zarvel\\Temp\\ is listed once)";
    // Each path is indented by three spaces and followed by the caption of its setting in
    // parentheses.
    EXPECT_EQ(shown.lines[1], "   C:\\Zarvel\\Download\\ (Временная папка для скачки контента)");
    EXPECT_NE(shown.lines.back().find("\"Пути Windows\""), std::string::npos);

    // Remembered in Settings.ini at once, every other line kept as the Windows program wrote it.
    const auto lines = settingsLines();
    // The notice is remembered as one appended line that holds the listed paths in listing order,
    // joined by '|'.
    EXPECT_EQ(lines.back(),
              "PathMapNotice=C:\\Zarvel\\Download\\|D:\\Content\\Disk1\\|\\\\FILESRV\\Контент\\|C:\\Zarvel\\Temp\\|"
              "C:\\Zarvel\\Slides\\");
    // Every line before the notice must equal the untouched Windows file, read the same way
    // through a copy.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end() - 1),
              TextFile::readLines(f.folder.write("copy.ini", WindowsSettings)));

    // The next start reads the notice back: nothing new, no dialog.
    test::AppFixture g;
    g.folder.write("Settings.ini", f.folder.read("Settings.ini"));
    g.folder.write("Profiles/Profile_Default.ini", WindowsProfile);
    test::RecordingLogSink otherPane;
    SettingsService(g.context, otherPane).loadAllSettings();
    EXPECT_FALSE(WindowsPathReview(g.context).noticeOnce());
    EXPECT_TRUE(g.dialogs.shown().empty());

    // A new unmapped folder is told about, with all that are still unmapped.
    g.settings.contentFolders.push_back("E:\\Content\\");
    g.dialogs.thenAnswer(1);
    EXPECT_TRUE(WindowsPathReview(g.context).noticeOnce());
    // The new E: folder makes six unmapped paths. Because one of them is new, all six are listed,
    // not only the new one.
    EXPECT_EQ(g.dialogs.only().lines.size(), 1u + 6u + 1u);

    // Everything mapped: nothing to tell.
    g.settings.pathMap = {{"C:\\", "/c"}, {"D:\\", "/d"}, {"E:\\", "/e"}, {"\\\\FILESRV\\Контент", "/k"}};
    g.settings.contentFolders.push_back("F:\\Other\\");
    g.settings.pathMap.push_back({"F:\\Other", "/f"});
    EXPECT_FALSE(WindowsPathReview(g.context).noticeOnce());
}

TEST_F(WindowsPathReviewTest, SavingKeepsEveryWindowsPathAsWrittenAndAddsTheMap)
{
    f.session.centralConnectionString = "Data Source=central;";
    f.session.filialId = "305";
    f.sql.answer(UserIdStatement, {"UserID"}, {{SqlValue("7305")}});
    // The map is set only now, after loading, so the save must write it out while leaving the
    // loaded path values alone.
    f.settings.pathMap = {{"C:\\Zarvel", "/home/admin/Zarvel"}, {"D:\\Content", "/srv/Контент"}};
    ASSERT_TRUE(service.saveAll());

    const auto original = TextFile::readLines(f.folder.write("original.ini", WindowsSettings));
    const auto saved = settingsLines();
    // Each path key's line is compared as a whole. A key missing from both files would give two
    // empty strings.
    for (const std::string key : {"PathCombatTemp", "PathCombatSL", "ContentRORUD00", "ContentRORUD01",
                                  "PathDownLoadContentRORUD"}) {
        auto line = [&key](const std::vector<std::string>& lines) {
            auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(key + "=", 0) == 0; });
            return at == lines.end() ? std::string() : *at;
        };
        EXPECT_EQ(line(saved), line(original)) << key;
    }
    // The map is saved as numbered PathMapNN keys, each holding "windows|local".
    EXPECT_NE(std::find(saved.begin(), saved.end(), "PathMap00=C:\\Zarvel|/home/admin/Zarvel"), saved.end());
    EXPECT_NE(std::find(saved.begin(), saved.end(), "PathMap01=D:\\Content|/srv/Контент"), saved.end());
    // The rewritten profile keeps the temp path as the Windows program wrote it, on its twentieth
    // line.
    EXPECT_EQ(TextFile::readLines(f.folder / "Profiles/Profile_Default.ini")[19], "PathTempRORUD=C:\\Zarvel\\Temp\\");

    // Read back, the map and the paths are what they were.
    Settings again;
    // Applying the saved lines to fresh Settings must give back the same map and folder list.
    SettingsFile::apply(saved, again);
    EXPECT_EQ(again.pathMap, f.settings.pathMap);
    EXPECT_EQ(again.contentFolders, f.settings.contentFolders);
}

}  // namespace
}  // namespace zt
