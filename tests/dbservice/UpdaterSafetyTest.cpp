// The updater where it could lose the program or lock itself out: a release file whose name
// is a folder here, a swap that cannot be finished, data files named in another letter
// case, markers that are not files, a refusal followed by the same marker again, and a kill
// at every step of the swap and after it. The real zarvel-updater on real archives made
// with 7z; what the next start of the program does is the hand-over the start-up runs.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dbservice/UpdateBranch.h"
#include "dbservice/core/InterruptedUpdate.h"
#include "dbservice/core/UpdateMarker.h"
#include "dbservice/core/UpdateReport.h"

namespace zt::test {
namespace {

// Exercises the updater where it could lose the program or lock itself out, on a temporary program
// folder per case. Some tests publish a release and let the download and hand-over run the real
// updater. Others stage a swap by hand through ProgramSwap and cut it short from a step hook that
// throws. nextStart repeats what the program's start does: settle a swap left under way, then let
// UpdateHandOver decide on the marker. Calling it twice shows whether a refusal is reported only
// once. Each case ends by checking the installed version, the marker, archive and work folder left
// behind, and the updater's log.
const std::string NewVersion = "2.0.0.1";

// An empty type thrown from step hooks, so EXPECT_THROW(..., Killed) matches only the simulated
// kill and not an error the swap raises on its own.
struct Killed {};

// What the next start of the program does: settle a swap an updater left, then look at
// the marker.
UpdateHandOver::Outcome nextStart(Branch& branch)
{
    // The swap and the hand-over are built over the same folder, so what settle repairs is what
    // the hand-over then sees.
    const UpdateFiles files{branch.folder.path(), {}};
    {
        // The block ends the swap's lifetime before the hand-over runs, so the hand-over never
        // meets a live ProgramSwap object.
        ProgramSwap swap(files.executables());
        // Settling happens only when lock() succeeds; otherwise the swap is left as found and the
        // marker is still examined.
        if (swap.lock())
            InterruptedUpdate::settle(swap, files);
    }
    // The outcome is Started, Dropped or NothingPending; a Started outcome records the updater's
    // program, arguments and folder in branch.launcher.started, which the kill test below runs
    // itself.
    return UpdateHandOver::start(files, branch.launcher, 0, true);
}

TEST(UpdaterSafety, AReleaseFileWhoseNameIsAFolderHereIsRefusedBeforeTheSwapAndShownAtTheNextStart)
{
    ASSERT_FALSE(Archiver::locate().empty()) << "7z is not installed";
    Branch branch;
    // An existing folder holding a user's file takes the name that the release uses for a plain
    // file, so the updater must refuse before any file is swapped.
    fs::create_directories(branch.folder / "notes");
    branch.folder.write("notes/mine.txt", "the administrator's notes");
    branch.publish({{"zarvel", versionScript(NewVersion)}, {"notes", "release notes"}});
    ASSERT_EQ(branch.download(), SelfUpdate::DownloadResult::AtExit);

    const ProgramRunResult run = branch.handOverAndRun();

    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(branch.updaterLog().find("notes — не файл"), std::string::npos) << branch.updaterLog();
    EXPECT_EQ(branch.installedVersion(), OldVersion);
    EXPECT_EQ(branch.folder.read("notes/mine.txt"), "the administrator's notes");
    EXPECT_FALSE(fs::exists(branch.folder / ProgramSwap::WorkFolderName));
    EXPECT_FALSE(fs::exists(branch.folder / "Update.now"));

    // The refusal reaches the next start as Dropped with the updater's reason, and only once: the
    // second start finds nothing pending.
    const auto shown = nextStart(branch);
    EXPECT_EQ(shown.result, UpdateHandOver::Result::Dropped);
    EXPECT_NE(shown.reason.find("notes — не файл"), std::string::npos) << shown.reason;
    EXPECT_NE(UpdateHandOver::droppedLine(shown.reason).find("Обновление не установлено"), std::string::npos);
    EXPECT_EQ(nextStart(branch).result, UpdateHandOver::Result::NothingPending) << "shown once";
}

TEST(UpdaterSafety, DataFilesInAnyLetterCaseAreNeverReplaced)
{
    ASSERT_FALSE(Archiver::locate().empty()) << "7z is not installed";
    // Each name differs only in letter case from a data file or folder of the program, and one is
    // the database's journal; replacing any of them is refused.
    for (const char* name : {"settings.INI", "LOCALBASE.MDB", "localbase.mdb-journal", "ZarvelToolKit.LOG",
                             "update.NOW", "profiles"}) {
        SCOPED_TRACE(name);
        Branch branch;
        branch.folder.write("Settings.ini", "ProfileDefault=Main\r\n");
        branch.publish({{"zarvel", versionScript(NewVersion)}, {name, "from the release"}});
        ASSERT_EQ(branch.download(), SelfUpdate::DownloadResult::AtExit);

        const ProgramRunResult run = branch.handOverAndRun();

        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(branch.updaterLog().find(std::string("не может заменить файл ") + name), std::string::npos)
            << branch.updaterLog();
        EXPECT_EQ(branch.installedVersion(), OldVersion);
        EXPECT_EQ(branch.folder.read("Settings.ini"), "ProfileDefault=Main\r\n");
        // The release's copy must not appear beside the original under the other case.
        EXPECT_FALSE(fs::exists(branch.folder / name)) << "no second copy under another case";
    }
}

// A swap killed after its journal, whose next file can no longer be put in place (a folder
// took its name meanwhile): the next run undoes it, and the updater is not locked out.
TEST(UpdaterSafety, ASwapThatCannotBeFinishedIsUndoneAndRollbackStillWorks)
{
    for (const bool rollbackFirst : {false, true}) {
        SCOPED_TRACE(rollbackFirst ? "the next run is --rollback" : "the next run is a plain run");
        Branch branch;
        branch.install("Previous/zarvel", versionScript("0.8.0.1"));
        ProgramSwap swap(branch.folder.path());
        swap.prepare();
        fs::create_directories(swap.stagingFolder());
        branch.install(".zarvel-update/new/zarvel", versionScript(NewVersion));
        branch.folder.write(".zarvel-update/new/zz-added.txt", "a file the release adds");
        int steps = 0;
        swap.setStepHook([&](const std::string&) {
            // The hook is called after each step, so throwing on the third call leaves the program
            // already replaced, as the next assertion checks.
            if (++steps == 3)  // the journal, then the program: kept and installed
                throw Killed{};
        });
        EXPECT_THROW(swap.install("zarvel"), Killed);
        ASSERT_TRUE(swap.underWay());
        ASSERT_EQ(branch.installedVersion(), NewVersion) << "the kill left the new program in place";
        // A folder now holds the name of the release's added file, so finishing the swap is
        // impossible and the next run must undo it instead.
        fs::create_directories(branch.folder / "zz-added.txt" / "inside");

        const ProgramRunResult first = branch.runUpdater(rollbackFirst ? std::vector<std::string>{"--rollback"}
                                                                       : std::vector<std::string>{});

        EXPECT_FALSE(fs::exists(branch.folder / ProgramSwap::WorkFolderName)) << branch.updaterLog();
        EXPECT_NE(branch.updaterLog().find("отменена, возвращены прежние файлы программы"), std::string::npos)
            << branch.updaterLog();
        if (rollbackFirst) {
            EXPECT_EQ(first.exitCode, 0) << branch.updaterLog();
            EXPECT_EQ(branch.installedVersion(), "0.8.0.1");
        } else {
            // A plain run undoes the swap and exits 1 because the install did not happen; a later
            // plain run exiting 0 proves the updater is not locked out.
            EXPECT_EQ(first.exitCode, 1) << branch.updaterLog();
            EXPECT_EQ(branch.installedVersion(), OldVersion);
            // Undoing removes only what the swap put in place; the folder the test made stays.
            EXPECT_TRUE(fs::is_directory(branch.folder / "zz-added.txt"));
            const ProgramRunResult again = branch.runUpdater();
            EXPECT_EQ(again.exitCode, 0) << "not locked out: " << branch.updaterLog();
            const ProgramRunResult back = branch.runUpdater({"--rollback"});
            EXPECT_EQ(back.exitCode, 0) << branch.updaterLog();
            EXPECT_EQ(branch.installedVersion(), "0.8.0.1");
        }
    }
}

TEST(UpdaterSafety, AMarkerThatIsNotASmallFileIsSetAsideOnceAndNothingStarts)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // The four kinds of non-file marker: a folder, a link to an endless device, a named pipe whose
    // open would block, and a 1 MiB file.
    const Case cases[] = {
        {"a folder", [](const fs::path& marker) { fs::create_directories(marker / "inside"); }},
        {"a link", [](const fs::path& marker) { fs::create_symlink("/dev/zero", marker); }},
        {"a named pipe", [](const fs::path& marker) { ::mkfifo(marker.c_str(), 0600); }},
        {"a large file", [](const fs::path& marker) { std::ofstream(marker) << std::string(1 << 20, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Branch branch;
        // An archive is present, so the refusal comes from the marker alone and not from a missing
        // download.
        branch.folder.write("ZarvelIK.zip", "an archive");
        c.make(branch.folder / "Update.now");

        const auto first = nextStart(branch);

        EXPECT_EQ(first.result, UpdateHandOver::Result::Dropped);
        EXPECT_NE(first.reason.find("не является небольшим обычным файлом"), std::string::npos) << first.reason;
        EXPECT_TRUE(branch.launcher.started.empty()) << "no updater, so no restart";
        // symlink_status checks the marker entry itself; exists() would follow a link to its
        // target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(branch.folder / "Update.now")));
        EXPECT_EQ(nextStart(branch).result, UpdateHandOver::Result::NothingPending) << "reported once";

        // The same marker is made again and handed straight to the updater, which must refuse and
        // remove it too.
        c.make(branch.folder / "Update.now");
        const ProgramRunResult direct = branch.runUpdater();
        EXPECT_EQ(direct.exitCode, 1) << branch.updaterLog();
        EXPECT_EQ(branch.installedVersion(), OldVersion);
        EXPECT_FALSE(fs::exists(fs::symlink_status(branch.folder / "Update.now")));
    }
}

// The updater refuses an archive; the marker comes back (a copy from a backup, a folder the
// updater could not clean): the next start does not hand the same archive over again.
TEST(UpdaterSafety, ARefusalKeepsTheAlreadyTriedGuardSoNoStartLoops)
{
    ASSERT_FALSE(Archiver::locate().empty()) << "7z is not installed";
    Branch branch;
    branch.publish({{"README", "no program in it"}});
    ASSERT_EQ(branch.download(), SelfUpdate::DownloadResult::AtExit);
    const ProgramRunResult run = branch.handOverAndRun();
    ASSERT_EQ(run.exitCode, 1) << branch.updaterLog();
    ASSERT_EQ(branch.launcher.started.size(), 1u);

    for (int start = 0; start < 3; ++start) {
        // Each pass rewrites the marker as a fresh download would; the guard from the first
        // refusal must keep the hand-over from starting the updater again.
        UpdateMarker::write(UpdateFiles{branch.folder.path(), {}});
        const auto outcome = nextStart(branch);
        EXPECT_NE(outcome.result, UpdateHandOver::Result::Started) << "start " << start;
    }
    EXPECT_EQ(branch.launcher.started.size(), 1u);
}

// Stage a release as the updater does and tag the swap with the archive's signature.
void stageRelease(Branch& branch, ProgramSwap& swap)
{
    // The staging folder exists only after prepare(); install later takes the release's files from
    // it.
    swap.prepare();
    fs::create_directories(swap.stagingFolder());
    branch.install(".zarvel-update/new/zarvel", versionScript(NewVersion));
    branch.install(".zarvel-update/new/zarvel-updater", branch.folder.read("zarvel-updater"));
    branch.folder.write(".zarvel-update/new/README", "release notes");
}

TEST(UpdaterSafety, AKillAtAnyStepOrAfterTheSwapEndsWithTheNewVersionOnceAndRollbackGivesTheOldOne)
{
    // A dry run on a separate folder counts the swap's steps, so the loop below can cut at each
    // one; for example, with 8 steps, cuts 1 to 7 throw and cut 8 lets the swap finish.
    std::size_t stepCount = 0;
    {
        Branch dry;
        ProgramSwap swap(dry.folder.path());
        stageRelease(dry, swap);
        swap.setStepHook([&](const std::string&) { ++stepCount; });
        swap.install("zarvel", "tag");
    }
    ASSERT_GT(stepCount, 3u);
    // cut == stepCount: the swap ran whole and the kill came before the marker was removed.
    for (std::size_t cut = 1; cut <= stepCount; ++cut) {
        SCOPED_TRACE("killed after step " + std::to_string(cut));
        Branch branch;
        const UpdateFiles files{branch.folder.path(), {}};
        // Archive, marker and noted start reproduce the state of an updater that was started for
        // this archive.
        branch.folder.write("ZarvelIK.zip", "the downloaded release");
        UpdateMarker::write(files);
        UpdateMarker::noteStart(files);
        ProgramSwap swap(branch.folder.path());
        stageRelease(branch, swap);
        std::size_t steps = 0;
        swap.setStepHook([&](const std::string&) {
            if (++steps == cut && cut < stepCount)
                throw Killed{};
        });
        if (cut < stepCount)
            EXPECT_THROW(swap.install("zarvel", UpdateMarker::archiveSignature(files)), Killed);
        else
            swap.install("zarvel", UpdateMarker::archiveSignature(files));

        const auto start = nextStart(branch);
        // When the hand-over starts the updater, it is run for real to finish or undo the swap;
        // otherwise the outcome must not be a refusal, since the swap either completed or was
        // settled by nextStart.
        if (start.result == UpdateHandOver::Result::Started) {
            const StartedProgram& updater = branch.launcher.started.back();
            const auto ran = ChildProcess::run(
                {updater.program, updater.arguments, updater.workingFolder, std::chrono::minutes(5), nullptr});
            EXPECT_EQ(ran.exitCode, 0) << branch.updaterLog();
        } else {
            EXPECT_NE(start.result, UpdateHandOver::Result::Dropped) << "a finished install is no refusal: "
                                                                      << start.reason;
        }

        EXPECT_EQ(branch.installedVersion(), NewVersion) << branch.updaterLog();
        EXPECT_FALSE(fs::exists(branch.folder / "Update.now"));
        EXPECT_FALSE(fs::exists(branch.folder / "ZarvelIK.zip"));
        EXPECT_FALSE(fs::exists(branch.folder / ProgramSwap::WorkFolderName));
        // Rollback must land on OldVersion: an interrupted and resumed swap must not overwrite
        // Previous with the new program.
        const ProgramRunResult back = branch.runUpdater({"--rollback"});
        EXPECT_EQ(back.exitCode, 0) << branch.updaterLog();
        EXPECT_EQ(branch.installedVersion(), OldVersion) << "the version before the update, not the same one again";
    }
}

TEST(UpdaterSafety, TheUpdaterItselfDoesNotInstallAFinishedArchiveTwice)
{
    Branch branch;
    const UpdateFiles files{branch.folder.path(), {}};
    branch.folder.write("ZarvelIK.zip", "the downloaded release");
    UpdateMarker::write(files);
    ProgramSwap swap(branch.folder.path());
    stageRelease(branch, swap);
    // The swap runs whole but the marker stays, as if the updater died just before removing it.
    swap.install("zarvel", UpdateMarker::archiveSignature(files));

    const ProgramRunResult run = branch.runUpdater();

    EXPECT_EQ(run.exitCode, 0) << branch.updaterLog();
    // The updater recognises the signature, reports the update as already installed, removes the
    // marker and leaves Previous holding the old program.
    EXPECT_NE(branch.updaterLog().find("уже установлено"), std::string::npos) << branch.updaterLog();
    EXPECT_FALSE(fs::exists(branch.folder / "Update.now"));
    EXPECT_EQ(branch.folder.read("Previous/zarvel"), versionScript(OldVersion));
}

}  // namespace
}  // namespace zt::test
