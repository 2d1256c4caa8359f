// The path map: Windows drive and share paths to folders of this computer, the mounted
// shares of the kernel's mount table, and how the map is kept in Settings.ini.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/TextFile.h"
#include "config/core/PathMap.h"
#include "config/core/PathMapSettings.h"
#include "config/core/SettingsFile.h"
#include "config/core/ShareMounts.h"
#include "platform/MountTable.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

using Kind = PathMapping::Kind;

const std::vector<PathMapEntry> Entries{
    {"C:\\Zarvel", "/home/admin/zarvel"},
    {"C:\\Zarvel\\Download\\", "/srv/download"},
    {"d:/content/", "/srv/content/"},
    {"\\\\FILESRV\\Content", "/mnt/share"},
    {"\\\\filesrv\\Контент\\Диск1", "/mnt/disk1"},
    {"E:\\", "/media/e"},
};

// One row of the mapping table. name becomes the gtest parameter name, so it must be unique and
// made of identifier characters.
struct MapCase {
    const char* name;
    std::string path;
    Kind kind;
    // Empty for Unmapped and Refused, which carry no path.
    std::string expected;  // the mapped path (Mapped, Local)
};

class PathMapCases : public ::testing::TestWithParam<MapCase> {};

TEST_P(PathMapCases, MapsAsExpected)
{
    const MapCase& c = GetParam();
    // An empty second argument means no mounted shares take part, only the entries.
    const PathMapping result = PathMap(Entries, {}).map(c.path);
    EXPECT_EQ(result.kind, c.kind) << c.path;
    // The input path is kept as original whatever the kind.
    EXPECT_EQ(result.original, c.path);
    if (c.kind == Kind::Mapped || c.kind == Kind::Local) {
        EXPECT_TRUE(result.ok());
        EXPECT_EQ(result.path, c.expected);
        EXPECT_TRUE(result.problem().empty());
    } else {
        EXPECT_FALSE(result.ok());
        // For Unmapped and Refused, problem() must quote the input so a message can name it.
        EXPECT_NE(result.problem().find(c.path), std::string::npos) << "the problem names the path";
    }
}

// Worked cases. C:\Zarvel\Download\405060.zip matches both C:\Zarvel and C:\Zarvel\Download\, and
// the longer prefix gives /srv/download/405060.zip. C:\Other\..\Zarvel\x is resolved to
// C:\Zarvel\x before matching. C:\Zarvel\..\Windows stays on the drive but leaves the prefix, so
// it is Unmapped. Two steps up from C:\Zarvel go above C:\, so it is Refused. POSIX and relative
// paths are Local and come back unchanged, even with "..".
INSTANTIATE_TEST_SUITE_P(
    Table, PathMapCases,
    ::testing::Values(
        MapCase{"drive_folder", "C:\\Zarvel\\Temp\\", Kind::Mapped, "/home/admin/zarvel/Temp/"},
        MapCase{"drive_file", "C:\\Zarvel\\Settings.ini", Kind::Mapped, "/home/admin/zarvel/Settings.ini"},
        MapCase{"prefix_itself", "C:\\Zarvel", Kind::Mapped, "/home/admin/zarvel"},
        MapCase{"prefix_with_separator", "C:\\Zarvel\\", Kind::Mapped, "/home/admin/zarvel/"},
        MapCase{"longest_prefix_wins", "C:\\Zarvel\\Download\\405060.zip", Kind::Mapped, "/srv/download/405060.zip"},
        MapCase{"mixed_case_drive_and_folders", "c:\\ZARVEL\\download\\", Kind::Mapped, "/srv/download/"},
        MapCase{"forward_slashes", "C:/Zarvel/Temp", Kind::Mapped, "/home/admin/zarvel/Temp"},
        MapCase{"rest_keeps_its_case", "D:\\Content\\Disk1\\Internal\\", Kind::Mapped, "/srv/content/Disk1/Internal/"},
        MapCase{"doubled_separators", "D:\\\\Content\\\\Disk1", Kind::Mapped, "/srv/content/Disk1"},
        MapCase{"drive_root_entry", "e:\\Backup\\x.bak", Kind::Mapped, "/media/e/Backup/x.bak"},
        MapCase{"unc_without_trailing", "\\\\FILESRV\\Content", Kind::Mapped, "/mnt/share"},
        MapCase{"unc_with_trailing", "\\\\FILESRV\\Content\\", Kind::Mapped, "/mnt/share/"},
        MapCase{"unc_lower_case", "\\\\filesrv\\content\\Disk2\\", Kind::Mapped, "/mnt/share/Disk2/"},
        MapCase{"unc_cyrillic_case", "\\\\FileSrv\\КОНТЕНТ\\диск1\\a.zip", Kind::Mapped, "/mnt/disk1/a.zip"},
        MapCase{"unc_long_form", "\\\\?\\UNC\\FILESRV\\Content\\a", Kind::Mapped, "/mnt/share/a"},
        MapCase{"drive_long_form", "\\\\?\\C:\\Zarvel\\a", Kind::Mapped, "/home/admin/zarvel/a"},
        MapCase{"dotdot_inside_stays_inside", "C:\\Zarvel\\Temp\\..\\Logs\\", Kind::Mapped, "/home/admin/zarvel/Logs/"},
        MapCase{"dotdot_back_into_prefix", "C:\\Other\\..\\Zarvel\\x", Kind::Mapped, "/home/admin/zarvel/x"},
        MapCase{"dotdot_out_of_prefix_is_unmapped", "C:\\Zarvel\\..\\Windows\\win.ini", Kind::Unmapped, ""},
        MapCase{"dotdot_above_drive_refused", "C:\\Zarvel\\..\\..\\etc\\passwd", Kind::Refused, ""},
        MapCase{"dotdot_above_share_refused", "\\\\FILESRV\\Content\\..\\..\\x", Kind::Refused, ""},
        MapCase{"dotdot_as_share_refused", "\\\\FILESRV\\..\\etc", Kind::Refused, ""},
        MapCase{"share_without_name_refused", "\\\\FILESRV\\", Kind::Refused, ""},
        MapCase{"device_path_refused", "\\\\.\\PhysicalDrive0", Kind::Refused, ""},
        MapCase{"not_a_prefix_by_letters", "C:\\ZarvelOld\\x", Kind::Unmapped, ""},
        MapCase{"other_drive_unmapped", "F:\\Zarvel\\", Kind::Unmapped, ""},
        MapCase{"other_share_unmapped", "\\\\OTHERSRV\\Content\\", Kind::Unmapped, ""},
        MapCase{"posix_absolute_untouched", "/home/admin/Download/", Kind::Local, "/home/admin/Download/"},
        MapCase{"posix_dotdot_untouched", "/srv/../etc/", Kind::Local, "/srv/../etc/"},
        MapCase{"posix_double_slash_untouched", "//srv/share", Kind::Local, "//srv/share"},
        MapCase{"relative_untouched", "Download/", Kind::Local, "Download/"},
        MapCase{"empty_untouched", "", Kind::Local, ""}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST(PathMap, EntriesWinOverMountsEvenWhenTheMountIsLonger)
{
    // The mount prefix \\srv\share\sub is longer than the entry \\SRV\Share, yet the entry
    // decides. A mount is used only where no entry matches, as \\srv\other shows.
    const PathMap map({{"\\\\SRV\\Share", "/from/settings"}}, {{"\\\\srv\\share\\sub", "/from/mount"}, {"\\\\srv\\other", "/mnt/other"}});
    EXPECT_EQ(map.map("\\\\SRV\\Share\\sub\\a.zip").path, "/from/settings/sub/a.zip");
    EXPECT_EQ(map.map("\\\\SRV\\Other\\a.zip").path, "/mnt/other/a.zip");
}

TEST(PathMap, UnusableEntriesTakeNoPart)
{
    // Unusable entries: a relative local folder, a Windows side with "..", a Windows side that is
    // no Windows path, and an empty local folder. The usable C:\Zarvel entry is missing, so the
    // duplicates cannot shadow anything.
    const PathMap map({{"C:\\Zarvel", "relative/folder"}, {"C:\\A\\..\\B", "/b"}, {"not windows", "/x"}, {"C:\\Zarvel", ""}},
                      {});
    EXPECT_EQ(map.map("C:\\Zarvel\\x").kind, Kind::Unmapped);
    EXPECT_EQ(map.map("C:\\B\\x").kind, Kind::Unmapped);
    EXPECT_FALSE(PathMap::isUsable({"C:\\Zarvel", "relative"}));
    // A UNC prefix with a closing backslash is usable.
    EXPECT_TRUE(PathMap::isUsable({"\\\\SRV\\Share\\", "/mnt/x"}));
}

TEST(PathMap, NoPathLeavesItsFolderWhateverTheRest)
{
    // Every path under the mapped prefix lands inside the local folder, or is not mapped.
    const PathMap map({{"C:\\Zarvel", "/home/z"}}, {});
    // Each rest tries to climb out of C:\Zarvel through "..", ".", mixed separators or a name that
    // only begins with "..".
    for (const std::string rest : {"..", "..\\..", "a\\..\\..", "a\\..\\..\\b", ".\\..\\x", "a/../../../etc/passwd",
                                   "..\\Zarvel2", "...\\x", "a\\.\\b\\..\\..\\.."}) {
        const PathMapping result = map.map("C:\\Zarvel\\" + rest);
        if (result.kind == Kind::Mapped) {
            // rfind at position 0 checks that the result starts with the local folder.
            EXPECT_EQ(result.path.rfind("/home/z", 0), 0u) << rest;
            const std::string& path = result.path;
            EXPECT_EQ(path.find("/../"), std::string::npos) << rest;
            // No step up may survive at the end of the result either.
            EXPECT_FALSE(path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0) << rest;
        }
    }
    // Only ".." steps up, so "..." is kept as an ordinary name in the mapped path.
    EXPECT_EQ(map.map("C:\\Zarvel\\...\\x").path, "/home/z/.../x") << "'...' is a name, not a step up";
}

struct MountCase {
    const char* name;
    std::string line;
    std::vector<PathMapEntry> expected;
};

class MountInfoCases : public ::testing::TestWithParam<MountCase> {};

// parse works on the table text alone, so every case runs without reading the kernel table.
TEST_P(MountInfoCases, ParsesShareMounts) { EXPECT_EQ(ShareMounts::parse(GetParam().line), GetParam().expected); }

// Each line has these fields: id, parent, device, root inside the source, mount point, options,
// optional fields, a lone "-", file system type, source and super options. Octal escapes are
// undone: \040 becomes a blank, \011 a tab, \134 a backslash. Only cifs and smb3 sources of the
// form //server/share are taken. A root other than "/" is appended to the source, so /Disk2 gives
// \\srv\Content\Disk2. A line with no "-" is left out.
INSTANTIATE_TEST_SUITE_P(
    Table, MountInfoCases,
    ::testing::Values(
        MountCase{"cifs", "97 29 0:48 / /mnt/content rw,relatime shared:52 - cifs //FILESRV/Content rw,vers=3.1.1\n",
                  {{"\\\\FILESRV\\Content", "/mnt/content"}}},
        MountCase{"smb3_no_optional_fields", "98 29 0:49 / /mnt/b rw - smb3 //srv/b rw\n", {{"\\\\srv\\b", "/mnt/b"}}},
        MountCase{"escaped_blank_in_mount_point",
                  "99 29 0:50 / /mnt/my\\040share rw - cifs //srv/My\\040Share rw\n",
                  {{"\\\\srv\\My Share", "/mnt/my share"}}},
        MountCase{"escaped_tab_and_backslash", "99 29 0:50 / /mnt/a\\011b\\134c rw - cifs //srv/s rw\n",
                  {{"\\\\srv\\s", "/mnt/a\tb\\c"}}},
        MountCase{"source_with_folder", "100 29 0:51 / /mnt/disk1 rw - cifs //srv/Content/Disk1 rw\n",
                  {{"\\\\srv\\Content\\Disk1", "/mnt/disk1"}}},
        MountCase{"bind_of_a_folder_inside_a_share", "101 29 0:51 /Disk2 /srv/disk2 rw - cifs //srv/Content rw\n",
                  {{"\\\\srv\\Content\\Disk2", "/srv/disk2"}}},
        MountCase{"ext4_left_out", "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n", {}},
        MountCase{"nfs_left_out", "23 1 0:60 / /mnt/nfs rw - nfs4 srv:/export rw\n", {}},
        MountCase{"cifs_source_without_share_left_out", "24 1 0:61 / /mnt/x rw - cifs //srv rw\n", {}},
        MountCase{"short_line_left_out", "25 1 0:62 / /mnt/y rw cifs //srv/y\n", {}},
        MountCase{"garbage_left_out", "this is not a mount table\n\n", {}},
        MountCase{"several_lines_in_order",
                  "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "97 29 0:48 / /mnt/a rw - cifs //s/a rw\n"
                  "98 29 0:49 / /mnt/b rw - smb3 //s/b rw",
                  {{"\\\\s\\a", "/mnt/a"}, {"\\\\s\\b", "/mnt/b"}}}),
    [](const ::testing::TestParamInfo<MountCase>& info) { return std::string(info.param.name); });

class FixedMountTable : public MountTable {
public:
    std::string table;
    std::string text() const override { return table; }
};

TEST(ShareMounts, MountedShareMapsWithoutASettingAndRefreshSeesNewMounts)
{
    FixedMountTable table;
    table.table = "97 29 0:48 / /mnt/content rw - cifs //FILESRV/Content rw\n";
    ShareMounts mounts(table);
    // current() gives the shares read when mounts was built.
    PathMap map({}, mounts.current());
    EXPECT_EQ(map.map("\\\\filesrv\\content\\Disk1\\").path, "/mnt/content/Disk1/");

    table.table += "98 29 0:49 / /mnt/other rw - cifs //OTHER/x rw\n";
    // Appending to the table changes nothing until refresh, so the new share is still Unmapped.
    EXPECT_EQ(PathMap({}, mounts.current()).map("\\\\OTHER\\x\\a").kind, Kind::Unmapped) << "read once";
    mounts.refresh();
    EXPECT_EQ(PathMap({}, mounts.current()).map("\\\\OTHER\\x\\a").path, "/mnt/other/a");
}

TEST(ShareMounts, ReadsTheKernelTableOfThisProcess)
{
    // The real table always holds the root mount; whatever shares it holds parse cleanly.
    EXPECT_NE(ProcMountTable().text().find(" / "), std::string::npos);
}

// The values hold '|', '%', Cyrillic, CJK, a control byte and bytes invalid as UTF-8. All of them
// must survive a write and a read of the same file.
TEST(PathMapSettings, EntriesRoundTripAnyPathThroughTheWindows1251File)
{
    test::TempFolder folder;
    Settings settings;
    settings.pathDownLoadContent = "C:\\Zarvel\\Download\\";
    settings.contentFolders = {"D:\\Content\\Disk1\\", "\\\\SRV\\Контент\\"};
    settings.pathMap = {
        {"C:\\Zarvel", "/home/admin/zarvel"},
        {"D:\\Content 100%", "/srv/Контент/pipe|and%percent"},
        {"\\\\SRV\\Контент", "/mnt/日本/\x01ctl"},
        {"E:\\", std::string("/mnt/raw\xff\xfe", 11)},
    };
    // Notices are joined with '|' in one line, so a '|' inside a path must be escaped as well.
    settings.pathMapNoticed = {"F:\\Old|Name\\", "G:\\"};
    SettingsFile::write(folder.path() / "Settings.ini", settings, "7");

    Settings read;
    SettingsFile::apply(TextFile::readLines(folder.path() / "Settings.ini"), read);
    EXPECT_EQ(read.pathMap, settings.pathMap);
    EXPECT_EQ(read.pathMapNoticed, settings.pathMapNoticed);
    EXPECT_EQ(read.pathDownLoadContent, "C:\\Zarvel\\Download\\") << "Windows paths stay as written";
    EXPECT_EQ(read.contentFolders, settings.contentFolders);

    const auto lines = TextFile::readLines(folder.path() / "Settings.ini");
    // A value without '%' or '|' is written as is. The entry is split at the first '|'.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PathMap00=C:\\Zarvel|/home/admin/zarvel"), lines.end());
    // Inside values, '%' becomes %25 and '|' becomes %7C, so the raw '|' stays the only separator.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PathMap01=D:\\Content 100%25|/srv/Контент/pipe%7Cand%25percent"),
              lines.end());
}

// A Windows path without a closing separator gets '\'. A POSIX folder gets '/', so /srv/c becomes
// /srv/c/. A path already closed with '/' is kept as written.
TEST(PathMapSettings, WindowsPathsWithoutClosingSeparatorGetABackslash)
{
    Settings read;
    SettingsFile::apply(std::vector<std::string>{"PathDownLoadContentRORUD=C:\\Zarvel\\Download",
                                                 "ContentRORUD00=\\\\SRV\\Content", "ContentRORUD01=/srv/c",
                                                 "PathCombatSL=D:/Slides/"},
                        read);
    EXPECT_EQ(read.pathDownLoadContent, "C:\\Zarvel\\Download\\");
    EXPECT_EQ(read.contentFolders, (std::vector<std::string>{"\\\\SRV\\Content\\", "/srv/c/"}));
    EXPECT_EQ(read.pathCombatSL, "D:/Slides/");
}

// Lines without '|', or with either side empty, are dropped. Gaps in the numbering, as with 05 and
// 99, do not stop the reading.
TEST(PathMapSettings, FaultyLinesAreLeftOut)
{
    Settings read;
    SettingsFile::apply(std::vector<std::string>{"PathMap00=no separator", "PathMap01=|/x", "PathMap02=C:\\|",
                                                 "PathMap05=C:\\A|/a", "PathMap99=D:\\|/d"},
                        read);
    EXPECT_EQ(read.pathMap, (std::vector<PathMapEntry>{{"C:\\A", "/a"}, {"D:\\", "/d"}}));
}

// writeNotice drops the old PathMapNotice line and appends the new one last. Every other line
// keeps its place, even one that is not key=value.
TEST(PathMapSettings, NoticeIsRewrittenAloneKeepingEveryOtherLine)
{
    test::TempFolder folder;
    const auto file = folder.path() / "Settings.ini";
    const std::vector<std::string> original{"UserID=7", "PathDownLoadContentRORUD=C:\\Zarvel\\Download\\",
                                            "ручная строка", "PathMapNotice=X:\\", "LevelAccess=1"};
    TextFile::writeLines(file, original);
    PathMapSettings::writeNotice(file, {"C:\\Zarvel\\Download\\", "D:\\Content\\"});
    EXPECT_EQ(TextFile::readLines(file),
              (std::vector<std::string>{"UserID=7", "PathDownLoadContentRORUD=C:\\Zarvel\\Download\\", "ручная строка",
                                        "LevelAccess=1", "PathMapNotice=C:\\Zarvel\\Download\\|D:\\Content\\"}));
    PathMapSettings::writeNotice(file, {});
    // An empty notice list writes no PathMapNotice line at all, so five lines become four.
    EXPECT_EQ(TextFile::readLines(file).size(), 4u);
}

}  // namespace
}  // namespace zt
