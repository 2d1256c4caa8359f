// Connection profiles on disk and the connection strings built from the current profile.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/TextFile.h"
#include "config/core/ConnectionStrings.h"
#include "config/core/ProfileFile.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

// Fixed text placed before every branch and library connection string.
const std::string Prefix =
    "Provider=SQLOLEDB.1;Persist Security Info=True;Use Procedure for Prepare=1;Auto Translate=True;"
    "Packet Size=4096;Workstation ID=ZARVEL-WS;Use Encryption for Data=False;"
    "Tag with column collation when possible=False;";

// branch returns the prefix followed directly by the profile text. library puts " Initial
// Catalog=Library; " between the two. forEntry on the Libary index takes the library path.
TEST(ConnectionStrings, ComposeThePrefixWithTheCurrentProfileText)
{
    ConnectionProfile profile;
    profile.setValue("dbProgressRegister", "Data Source=SRV\\SQL;User ID=sa;Password=x;");
    profile.setValue("Libary", "Data Source=LIB;User ID=lib;Password=y;");

    EXPECT_EQ(ConnectionPrefix(), Prefix);
    EXPECT_EQ(ConnectionStrings::branch(profile, "dbProgressRegister"),
              Prefix + "Data Source=SRV\\SQL;User ID=sa;Password=x;");
    EXPECT_EQ(ConnectionStrings::library(profile),
              Prefix + " Initial Catalog=Library; Data Source=LIB;User ID=lib;Password=y;");
    EXPECT_EQ(ConnectionStrings::forEntry(profile, static_cast<std::size_t>(ConnectionProfile::indexOf("Libary"))),
              ConnectionStrings::library(profile));
    EXPECT_EQ(ConnectionStrings::intranetCentral("central.example"),
              "Provider=SQLOLEDB.1;Password=\"\";Persist Security Info=True;User ID=ClientUser;"
              "Initial Catalog=ZarvelToolKit;Data Source=central.example");
    // Without an argument the central host is zarvel-central.local.
    EXPECT_EQ(ConnectionStrings::intranetCentral(), ConnectionStrings::intranetCentral("zarvel-central.local"));
}

TEST(ProfileFile, WritesTwentyLinesInFileOrderAndReadsThemBack)
{
    test::TempFolder folder;
    ConnectionProfile profile;
    for (std::size_t i = 0; i < ConnectionProfile::EntryCount; ++i)
        profile.setAt(i, "Data Source=S" + std::to_string(i) + ";Password=П;");
    profile.setValue("PathTempRORUD", "/mnt/temp");
    const auto path = folder / "Profile_Main.ini";
    ProfileFile::write(path, profile);

    const std::string bytes = folder.read("Profile_Main.ini");
    // Compared as raw bytes: the Cyrillic letter takes a single byte in the file, and lines end
    // with CRLF.
    const std::string firstLine = "ContingentF=Data Source=S0;Password=\xCF;\r\n";
    EXPECT_EQ(bytes.substr(0, firstLine.size()), firstLine);
    const auto lines = TextFile::readLines(path);
    // One line per entry, in file order, with no header.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[13], "dbProgressRegister=Data Source=S13;Password=П;");
    EXPECT_EQ(lines[19], "PathTempRORUD=/mnt/temp");
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner may read or write the file, since its values hold passwords.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ConnectionProfile readBack;
    ProfileFile::apply(lines, readBack);
    // The last entry is left out here. PathTempRORUD is checked on its own, since reading adds a
    // closing slash: /mnt/temp becomes /mnt/temp/.
    for (std::size_t i = 0; i + 1 < ConnectionProfile::EntryCount; ++i)
        EXPECT_EQ(readBack.at(i), profile.at(i)) << ConnectionProfile::entries()[i].key;
    EXPECT_EQ(readBack.value("PathTempRORUD"), "/mnt/temp/");
}

TEST(ProfileFile, ShorterKeyWrittenFirstIsNotShadowedByTheLongerOne)
{
    // dbProgress is a part of dbProgressRegister; the file order keeps the shorter first.
    ConnectionProfile profile;
    profile.setValue("dbProgress", "A");
    profile.setValue("dbProgressRegister", "B");
    ConnectionProfile readBack;
    // lines() gives the lines write would store, so the order can be checked without a file.
    ProfileFile::apply(ProfileFile::lines(profile), readBack);
    EXPECT_EQ(readBack.value("dbProgress"), "A");
    EXPECT_EQ(readBack.value("dbProgressRegister"), "B");
}

}  // namespace
}  // namespace zt
