// The whole update on a temporary program folder: a loopback HTTP server serves a release
// archive made here with 7z; the program's download path (the self-update core over the
// fast-download core) fetches it and writes Update.now; the hand-over names the updater
// and its arguments; the real zarvel-updater swaps the files; the program in the folder
// then answers `zarvel --version` with the new version. Faults: a missing archive (404), a
// truncated archive, an archive without the program, a new program that does not run, a
// marker without its updater, and an updater killed in the middle of the swap.

#include <gtest/gtest.h>

#include "dbservice/UpdateBranch.h"

namespace zt::test {
namespace {

TEST(UpdaterEndToEnd, TheDownloadedReleaseReplacesTheProgramAndCanBeRolledBack)
{
    ASSERT_FALSE(Archiver::locate().empty()) << "7z is not installed";
    Branch branch;
    branch.publish({{"zarvel-updater", branch.folder.read("zarvel-updater")}, {"README", "release notes"}},
                   ZT_PROGRAM);

    ASSERT_EQ(branch.download(), SelfUpdate::DownloadResult::AtExit);
    ASSERT_TRUE(fs::exists(branch.folder / "Update.now"));
    const ProgramRunResult run = branch.handOverAndRun();

    EXPECT_EQ(run.exitCode, 0) << run.output << run.reason;
    EXPECT_EQ(branch.installedVersion(), ZT_PROGRAM_VERSION);
    EXPECT_EQ(branch.folder.read("README"), "release notes");
    EXPECT_EQ(branch.folder.read("Previous/zarvel"), versionScript(OldVersion));
    for (const char* gone : {"Update.now", "Update.tried", "ZarvelIK.zip", ProgramSwap::WorkFolderName})
        EXPECT_FALSE(fs::exists(branch.folder / gone)) << gone;
    EXPECT_NE(branch.updaterLog().find("Обновление установлено"), std::string::npos) << branch.updaterLog();

    const ProgramRunResult back = branch.runUpdater({"--rollback"});
    EXPECT_EQ(back.exitCode, 0) << back.output;
    EXPECT_EQ(branch.installedVersion(), OldVersion);
}

TEST(UpdaterEndToEnd, AFaultyUpdateLeavesTheOldProgramAndNoMarker)
{
    ASSERT_FALSE(Archiver::locate().empty()) << "7z is not installed";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> release;  // empty: nothing on the site
        bool truncated;
        bool withoutUpdater;
        bool downloads;
        const char* says;  // in the updater's log, or the hand-over's reason
    };
    const Case cases[] = {
        {"the site lacks the archive (404)", {}, false, false, false, ""},
        {"a truncated archive", {{"zarvel", versionScript("2.0.0.1")}, {"pad", std::string(200000, 'x')}}, true,
         false, true, "не прошёл проверку"},
        {"an archive without the program", {{"README", "notes"}}, false, false, true, "нет программы zarvel"},
        {"a new program that does not run", {{"zarvel", "#!/bin/sh\nexit 3\n"}}, false, false, true,
         "не запускается"},
        {"a marker without its updater", {{"zarvel", versionScript("2.0.0.1")}}, false, true, true,
         "не найдена программа обновления"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Branch branch;
        if (!c.release.empty())
            branch.publish(c.release);
        if (c.truncated)
            branch.truncateRelease();
        if (c.withoutUpdater)
            fs::remove(branch.folder / "zarvel-updater");

        const auto downloaded = branch.download();
        EXPECT_EQ(downloaded == SelfUpdate::DownloadResult::AtExit, c.downloads);
        const ProgramRunResult run = branch.handOverAndRun();

        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE((branch.updaterLog() + run.reason).find(c.says), std::string::npos)
            << branch.updaterLog() << run.reason;
        EXPECT_EQ(branch.installedVersion(), OldVersion);
        EXPECT_FALSE(fs::exists(branch.folder / "Update.now"));
        EXPECT_FALSE(fs::exists(branch.folder / ProgramSwap::WorkFolderName));
    }
}

TEST(UpdaterEndToEnd, AnUpdaterKilledInTheSwapIsFinishedByTheNextRun)
{
    Branch branch;
    branch.folder.write("Update.now", "");
    ProgramSwap swap(branch.folder.path());
    swap.prepare();
    fs::create_directories(swap.stagingFolder());
    branch.folder.write(".zarvel-update/new/zarvel", versionScript("2.0.0.1"));
    fs::permissions(swap.stagingFolder() / "zarvel", fs::perms::owner_all);
    branch.folder.write(".zarvel-update/new/zarvel-updater", branch.folder.read("zarvel-updater"));
    fs::permissions(swap.stagingFolder() / "zarvel-updater", fs::perms::owner_all);
    int steps = 0;
    swap.setStepHook([&](const std::string&) {
        if (++steps == 3)  // the journal and the first file's two steps: one file new, one old
            throw std::runtime_error("killed");
    });
    EXPECT_THROW(swap.install("zarvel"), std::runtime_error);
    ASSERT_TRUE(swap.underWay());
    const std::string between = branch.installedVersion();
    EXPECT_TRUE(between == OldVersion || between == "2.0.0.1") << between;

    const ProgramRunResult run = branch.runUpdater();

    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(branch.installedVersion(), "2.0.0.1");
    EXPECT_EQ(branch.folder.read("Previous/zarvel"), versionScript(OldVersion));
    EXPECT_FALSE(fs::exists(branch.folder / "Update.now"));
    EXPECT_NE(branch.updaterLog().find("Завершена прерванная установка"), std::string::npos);
}

}  // namespace
}  // namespace zt::test
