// Backup profiles on disk: the file's lines, reading them back, the key rule, and the names
// of profile files for server texts that are not plain file names.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/TextCodec.h"
#include "dbservice/core/BackupProfile.h"
#include "dbservice/core/ServerProfileFile.h"
#include "support/TempFolder.h"

namespace zt::test {
namespace {

// Saves a profile, compares the raw bytes, then reads them back. The expected UTF-8 text is
// converted to CP1251 before the comparison, so the Cyrillic local path must be written as
// single-byte characters. The file has 22 CR LF lines: 15 database flags, then the three paths,
// CopyBase, DeleteBase, WhereSQL and BackupTimeout. WhereSQL=1 stands for OtherComputer.
// CopyBase=1 and BackupTimeout=240 come from initial(), since the test sets neither.
TEST(BackupProfileFile, WritesTheLinesInTheirFixedOrder)
{
    TempFolder folder;
    auto profile = BackupProfile::initial();
    profile.databases[1] = true;   // dbAnketaResult, fifth line of the file
    // The file key for this flag is spelled "dbTrasnsport" in the expected text, and the file must
    // keep that spelling.
    profile.databases[12] = true;  // dbTransport, under its historical key
    profile.localPath = "D:\\Базы\\";
    profile.networkPath = "/mnt/sql/";
    profile.destination = "/srv/copies/";
    profile.deleteAfterCopy = true;
    profile.location = DatabaseLocation::OtherComputer;
    profile.save(folder / "Backup_S.ini");

    const std::string expected =
        "ContingentF=1\r\ndbContingentDictionary=0\r\ndbStudentCase=0\r\ndbIplanningF=0\r\ndbAnketaResult=1\r\n"
        "dbAnketaStorage=0\r\ndbProgress=0\r\ndbProgressRegister=0\r\ndbRORUDResult=0\r\ndbArenda=0\r\n"
        "dbProgressDoc=0\r\ndbTPDistributionF=0\r\ndbTrasnsport=1\r\ndbPrice=0\r\ndbPayment=0\r\n"
        "LocalPathSQL=D:\\Базы\\\r\nNetPathSQL=/mnt/sql/\r\nBackupPathSQL=/srv/copies/\r\nCopyBase=1\r\n"
        "DeleteBase=1\r\nWhereSQL=1\r\nBackupTimeout=240\r\n";
    EXPECT_EQ(folder.read("Backup_S.ini"), TextCodec::utf8ToCp1251(expected));

    // The second argument is the fallback profile. Loading against an empty BackupProfile{} and
    // still matching lines() shows that the saved values came back from the file.
    const auto loaded = BackupProfile::load(folder / "Backup_S.ini", BackupProfile{});
    EXPECT_EQ(loaded.lines(), profile.lines());
}

TEST(BackupProfileFile, KeysAreFoundOnlyAtTheStartOfALine)
{
    TempFolder folder;
    // The network path holds the texts of later keys; they must not stand in for them.
    folder.write("Backup_S.ini", "ContingentF=0\r\nNetPathSQL=/mnt/CopyBase=1/dbPayment=1/\r\n"
                                 "dbPayment=0\r\nCopyBase=0\r\nDeleteBase=1\r\nWhereSQL=x\r\n");
    // The fallback's location and timeout show which values a bad or missing key keeps: the
    // unreadable WhereSQL=x keeps OtherComputer, and the absent BackupTimeout keeps 30.
    auto current = BackupProfile::initial();
    current.location = DatabaseLocation::OtherComputer;
    current.timeoutMinutes = 30;

    const auto loaded = BackupProfile::load(folder / "Backup_S.ini", current);

    EXPECT_EQ(loaded.networkPath, "/mnt/CopyBase=1/dbPayment=1/");
    EXPECT_FALSE(loaded.databases[14]);
    EXPECT_FALSE(loaded.copy);
    // The file sets DeleteBase=1 but CopyBase=0, so the loaded profile must still refuse deletion.
    EXPECT_FALSE(loaded.deleteAfterCopy) << "delete is only possible with copy";
    EXPECT_FALSE(loaded.databases[0]);
    // Unlike the timeout, a missing path key does not fall back to the current profile's value.
    EXPECT_EQ(loaded.localPath, "") << "a missing key reads as empty";
    EXPECT_EQ(loaded.location, DatabaseLocation::OtherComputer) << "an unreadable WhereSQL keeps the location";
    EXPECT_EQ(loaded.timeoutMinutes, 30);
}

// Profiles as hand editors leave them: each text, what it reads as, and the faults reported
// (by a part of their text; none expected when empty).
TEST(BackupProfileFile, HandEditedProfilesReadAsWrittenOrReportTheFaultByKey)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string bytes;
        bool contingent;
        bool payment;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"as written, CR LF", "ContingentF=1\r\ndbPayment=0\r\n", true, false, {}},
        {"LF only", "ContingentF=1\ndbPayment=1\n", true, true, {}},
        {"byte-order mark before the first key", bom + "ContingentF=1\r\ndbPayment=1\r\n", true, true, {}},
        {"blank before the equals sign", "ContingentF =1\r\n", true, false, {}},
        {"blank after the equals sign", "ContingentF= 1\r\n", false, false, {"у ключа ContingentF значение \" 1\""}},
        {"yes instead of 1", "dbPayment=yes\r\n", false, false, {"у ключа dbPayment значение \"yes\""}},
        {"location out of range", "WhereSQL=2\r\n", false, false, {"у ключа WhereSQL значение \"2\""}},
        {"unknown key", "ContingentF=1\r\nCopyBases=1\r\n", true, false, {"строка 2: неизвестный ключ CopyBases"}},
        {"line without a key", "ContingentF=1\r\njust text\r\n", true, false, {"строка 2: не вида ключ=значение"}},
        {"key inside a path is not the key", "NetPathSQL=/mnt/dbPayment=1/\r\n", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("Backup_S.ini", c.bytes);
        std::vector<std::string> problems;
        // The problems vector collects faults instead of throwing. The fallback is empty, so any
        // flag left unread comes out false.
        const auto loaded = BackupProfile::load(folder / "Backup_S.ini", BackupProfile{}, problems);
        EXPECT_EQ(loaded.databases[0], c.contingent);
        EXPECT_EQ(loaded.databases[14], c.payment);
        // ASSERT, not EXPECT, so the loop below never indexes c.faults past its end. On a count
        // mismatch the message shows the first problem found.
        ASSERT_EQ(problems.size(), c.faults.size()) << (problems.empty() ? std::string() : problems.front());
        for (std::size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find(c.faults[i]), std::string::npos) << problems[i];
    }
}

// The bait is every key of the file followed by "=1;", for example
// "ContingentF=1;dbContingentDictionary=1;...", and it is put into all three paths. copy is set to
// false so that a CopyBase=1 inside a path would show up as a wrong flag after loading.
TEST(BackupProfileFile, PathsHoldingEveryKeyComeBackAndAreNoFault)
{
    TempFolder folder;
    auto profile = BackupProfile::initial();
    std::string bait;
    for (const auto& line : profile.lines())
        bait += line.substr(0, line.find('=')) + "=1;";
    profile.localPath = "D:\\" + bait + "\\";
    profile.networkPath = "/mnt/" + bait + "/";
    profile.destination = "/srv/" + bait + "/";
    profile.copy = false;
    profile.save(folder / "Backup_S.ini");

    std::vector<std::string> problems;
    const auto loaded = BackupProfile::load(folder / "Backup_S.ini", BackupProfile{}, problems);

    EXPECT_EQ(loaded.lines(), profile.lines());
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// A missing file throws std::system_error instead of quietly returning the fallback.
TEST(BackupProfileFile, UnreadableFileIsReported)
{
    TempFolder folder;
    EXPECT_THROW(BackupProfile::load(folder / "Backup_missing.ini", BackupProfile{}), std::system_error);
}

// Each profile name is the prefix plus the server text plus ".ini", in the Profiles sub-folder.
// Backslash, '/', ':' and '%' become '%' followed by two hex digits, while commas and dots stay as
// typed. '%' itself is escaped (100% becomes 100%25), so every encoded name reads back to exactly
// one server text.
TEST(ServerProfileNames, ServerTextsNameExactlyOneFileAndComeBackFromTheList)
{
    TempFolder folder;
    ServerProfileFile backups(folder.path(), "Backup_");
    std::filesystem::create_directories(folder / "Profiles");
    struct Case {
        std::string server, file;
    } cases[] = {
        {"SRV", "Backup_SRV.ini"},
        {"HOST\\INST", "Backup_HOST%5CINST.ini"},
        {"127.0.0.1,1433", "Backup_127.0.0.1,1433.ini"},
        {"a/b:100%", "Backup_a%2Fb%3A100%25.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(backups.path(c.server), folder / "Profiles" / c.file) << c.server;
        BackupProfile::initial().save(backups.path(c.server));
    }
    // These two files test the listing: the upper-case prefix and extension must still be listed
    // (as "Old"), and a file with another prefix must be left out.
    folder.write("Profiles/BACKUP_Old.INI", "ContingentF=1\r\n");
    folder.write("Profiles/Logins_SRV.ini", "L_UPR=UPR\r\n");

    auto listed = backups.list();
    // list() gives no fixed order, so the names are sorted before the comparison.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"127.0.0.1,1433", "HOST\\INST", "Old", "SRV", "a/b:100%"}));
    EXPECT_TRUE(backups.exists("Old"));
    EXPECT_FALSE(backups.exists("Other"));
}

}  // namespace
}  // namespace zt::test
