/*
 * Runs Archiver against a real 7z executable on the real file system. Each test builds its
 * archives by running the located archiver through ChildProcess in a temporary source folder. It
 * then checks extractEntry, extractAll, list and test through the recording launcher, which is
 * wired to ChildProcess::run so its runs really execute. The failure cases check that a failed or
 * stopped extraction leaves the target folder exactly as it was. SetUp fails every test when no
 * archiver can be found.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "common/TextFile.h"
#include "dbservice/core/Archiver.h"
#include "platform/Progress.h"
#include "platform/process/ChildProcess.h"
#include "support/RecordingLauncher.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace zt {
namespace {

void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The names are sorted so comparisons do not depend on directory iteration order.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reports a stop request on every check, so an extraction given it must end as stopped.
class StoppedProgress : public NullProgress {
public:
    bool stopRequested() const override { return true; }
};

class ArchiverTest : public testing::Test {
protected:
    // Without a runner the recording launcher would not execute anything, and extraction could not
    // be checked.
    ArchiverTest() { launcher.runner = ChildProcess::run; }

    void SetUp() override { ASSERT_TRUE(archiver.available()) << "7z is not installed"; }

    // An archive of the given type holding files made from (name, content) pairs.
    fs::path makeArchive(const std::string& archiveName, const std::string& type,
                         const std::vector<std::pair<std::string, std::string>>& files)
    {
        const fs::path source = sources / archiveName;
        fs::create_directories(source);
        // "a" adds files, -t sets the archive type and -bd turns off the progress indicator. The
        // entry names pushed below are relative because the run's working directory is source, so
        // "old/dbCatalog" is stored inside a folder.
        std::vector<std::string> arguments{"a", "-t" + type, "-bd", (work / archiveName).string()};
        for (const auto& [name, content] : files) {
            fs::create_directories((source / name).parent_path());
            writeBytes(source / name, content);
            arguments.push_back(name);
        }
        const auto made = ChildProcess::run({Archiver::locate(), arguments, source.string(), {}, nullptr});
        EXPECT_TRUE(made.succeeded()) << made.output;
        return work / archiveName;
    }

    test::TempFolder sources;
    test::TempFolder work;
    test::RecordingLauncher launcher;
    // Declared after launcher, which it is given and which is constructed first.
    Archiver archiver{launcher, Archiver::locate()};
};

// Each kind of archive a branch keeps its backups in gives the named file, and only it.
TEST_F(ArchiverTest, ExtractsTheNamedEntryFromEachKindOfArchive)
{
    // The .exe case holds a zip, so the archive is opened by its content, not by its extension.
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"dbCatalog_2026.zip", "zip"}, {"dbCatalog_2026.7z", "7z"}, {"dbCatalog_2026.exe", "zip"}}) {
        SCOPED_TRACE(name);
        const fs::path archive =
            makeArchive(name, type, {{"dbCatalog", "backup bytes"}, {"readme.txt", "x"}, {"old/dbCatalog", "old"}});
        // Gives each case its own folder: "out-zipzip", "out-7z.7z", "out-zipexe".
        const fs::path target = work / ("out-" + type + name.substr(name.size() - 3));
        fs::create_directory(target);

        const ArchiveOutcome outcome = archiver.extractEntry(archive, "dbCatalog", target);

        ASSERT_TRUE(outcome.ok) << outcome.reason;
        EXPECT_EQ(readBytes(target / "dbCatalog"), "backup bytes");
        EXPECT_EQ(namesIn(target), std::vector<std::string>{"dbCatalog"});
    }
}

// Whatever goes wrong, a file of the target's name from before stays as it was and no
// temporary folder is left behind.
TEST_F(ArchiverTest, AFailedExtractionKeepsTheOldFileAndLeavesNothingBehind)
{
    const fs::path good = makeArchive("good.zip", "zip", {{"dbReports", "new"}, {"empty", ""}});
    const fs::path corrupt = work / "corrupt.zip";
    // The first 60 bytes of a valid zip make an archive the tool cannot read.
    writeBytes(corrupt, readBytes(good).substr(0, 60));
    const fs::path notAnArchive = work / "text.zip";
    writeBytes(notAnArchive, "this is not an archive");
    StoppedProgress stopped;

    struct Case {
        const char* name;
        fs::path archive;
        std::string entry;
        ArchiveLimits limits;
        std::string reason;
    };
    // Each case expects a fragment of the reason text. The stopped case passes a one-minute limit
    // together with the progress that asks to stop.
    for (const Case& c : {Case{"corrupt", corrupt, "dbReports", {}, "код 2"},
                          Case{"not an archive", notAnArchive, "dbReports", {}, "код 2"},
                          Case{"missing archive", work / "absent.zip", "dbReports", {}, "код 2"},
                          Case{"entry absent", good, "dbCatalog", {}, "в архиве нет файла dbCatalog"},
                          Case{"entry empty", good, "empty", {}, "пуст"},
                          Case{"entry with a folder", good, "../dbReports", {}, "недопустимое имя"},
                          Case{"stopped", good, "dbReports", {std::chrono::minutes(1), &stopped}, "остановлено"}}) {
        SCOPED_TRACE(c.name);
        const fs::path target = work / "target";
        // The target is rebuilt with the same two old files each time. The closing name check thus
        // shows that nothing new, not even a temporary folder, was left.
        fs::remove_all(target);
        fs::create_directory(target);
        writeBytes(target / "dbReports", "old backup");
        writeBytes(target / "empty", "old");

        const ArchiveOutcome outcome = archiver.extractEntry(c.archive, c.entry, target, c.limits);

        EXPECT_FALSE(outcome.ok);
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
        EXPECT_EQ(readBytes(target / "dbReports"), "old backup");
        EXPECT_EQ(namesIn(target), (std::vector<std::string>{"dbReports", "empty"}));
    }
}

// An empty executable path makes the archiver unavailable. extractEntry must then answer with
// MissingText without launching any process.
TEST_F(ArchiverTest, WithoutTheArchiverNothingRunsAndTheUserIsToldWhatToInstall)
{
    Archiver missing(launcher, "");
    const std::size_t runsBefore = launcher.runs.size();

    const ArchiveOutcome outcome = missing.extractEntry(work / "a.zip", "dbReports", work.path());

    EXPECT_FALSE(missing.available());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.reason, Archiver::MissingText);
    EXPECT_EQ(launcher.runs.size(), runsBefore);
}

// locate takes a colon-separated search list. The 7z in the first folder lacks execute permission,
// so the 7zz in the second is chosen. With only the first folder the result is empty.
TEST_F(ArchiverTest, LocateFindsTheFirstExecutableArchiverOnThePath)
{
    test::TempFolder first;
    test::TempFolder second;
    writeBytes(first / "7z", "not executable");
    writeBytes(second / "7zz", "#!/bin/sh\n");
    fs::permissions(second / "7zz", fs::perms::owner_all);

    EXPECT_EQ(Archiver::locate(first.path().string() + ":" + second.path().string()), (second / "7zz").string());
    EXPECT_EQ(Archiver::locate(first.path().string()), "");
}

// A failed extraction must not leave a partial "again" folder. An existing destination is refused
// even when the archive is good.
TEST_F(ArchiverTest, ExtractAllGivesTheWholeTreeOrNothing)
{
    const fs::path archive = makeArchive("release.zip", "zip", {{"zarvel", "program"}, {"Skins/a.ini", "skin"}});

    const ArchiveOutcome outcome = archiver.extractAll(archive, work / "release");

    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(readBytes(work / "release" / "zarvel"), "program");
    EXPECT_EQ(readBytes(work / "release" / "Skins" / "a.ini"), "skin");

    const fs::path corrupt = work / "corrupt.zip";
    writeBytes(corrupt, readBytes(archive).substr(0, 100));
    const auto before = namesIn(work.path());
    EXPECT_FALSE(archiver.extractAll(corrupt, work / "again").ok);
    EXPECT_EQ(namesIn(work.path()), before);
    EXPECT_FALSE(archiver.extractAll(archive, work / "release").ok) << "an existing folder is never written into";
}

// Folder entries are dropped and the rest sorted, so only file paths and sizes are compared.
// "12345" gives 5 and "ab" gives 2.
TEST_F(ArchiverTest, ListAndTestReadTheArchive)
{
    const fs::path archive = makeArchive("list.7z", "7z", {{"zarvel", "12345"}, {"Plugins/p.so", "ab"}});

    const ArchiveListing listing = archiver.list(archive);
    ASSERT_TRUE(listing.ok) << listing.reason;
    std::vector<std::pair<std::string, std::uint64_t>> files;
    for (const auto& entry : listing.entries)
        if (!entry.folder)
            files.emplace_back(entry.path, entry.size);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::pair<std::string, std::uint64_t>>{{"Plugins/p.so", 2}, {"zarvel", 5}}));
    EXPECT_TRUE(archiver.test(archive).ok);

    const fs::path corrupt = work / "cut.7z";
    // A 7z cut to 40 bytes must fail both the integrity test and the listing.
    writeBytes(corrupt, readBytes(archive).substr(0, 40));
    EXPECT_FALSE(archiver.test(corrupt).ok);
    EXPECT_FALSE(archiver.list(corrupt).ok);
}

}  // namespace
}  // namespace zt
