// The program-file swap: the files it installs, the one rollback it keeps, and a process
// killed after any of its steps (a hook that throws stands for the kill): the folder then
// holds a complete old or new program, and recovery finishes the new one.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dbservice/core/ProgramSwap.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace zt::test {
namespace {

// Thrown from the step hook to stop install after a chosen step, as a killed process would stop.
struct Killed {};

// The old release; NewFiles changes each of these and adds added.txt, which has no old
// counterpart.
const std::map<std::string, std::string> OldFiles{{"zarvel", "old program"}, {"zarvel-updater", "old updater"},
                                                  {"notes.txt", "old notes"}};
const std::map<std::string, std::string> NewFiles{{"zarvel", "new program"}, {"zarvel-updater", "new updater"},
                                                  {"notes.txt", "new notes"}, {"added.txt", "new file"}};

class ProgramSwapTest : public ::testing::Test {
protected:
    // Settings.ini belongs to neither release and must come through every swap unchanged.
    ProgramSwapTest()
    {
        for (const auto& [name, content] : OldFiles)
            folder.write(name, content);
        folder.write("Settings.ini", "the branch's settings");
    }

    // prepare() comes first; then the staging folder is created and filled through folder.write,
    // given each path relative to the temp folder.
    void stage(ProgramSwap& swap, const std::map<std::string, std::string>& files) const
    {
        swap.prepare();
        fs::create_directories(swap.stagingFolder());
        for (const auto& [name, content] : files)
            folder.write((fs::relative(swap.stagingFolder(), folder.path()) / name).string(), content);
    }

    // Every file of the program is the old or the new one, never missing, and all of one kind
    // once the swap is complete.
    void expectOneVersionPerFile(const std::string& where) const
    {
        for (const auto& [name, content] : NewFiles) {
            const bool present = fs::exists(folder / name);
            const auto old = OldFiles.find(name);
            // A file may be absent only if the old release lacked it, which holds just for
            // added.txt.
            if (!present) {
                EXPECT_TRUE(old == OldFiles.end()) << where << ": " << name << " is missing";
                continue;
            }
            const std::string now = folder.read(name);
            // Whole-content comparison also fails on a half-written file.
            EXPECT_TRUE(now == content || (old != OldFiles.end() && now == old->second))
                << where << ": " << name << " holds " << now;
        }
        EXPECT_EQ(folder.read("Settings.ini"), "the branch's settings") << where;
    }

    void expectNewWithOldAsPrevious() const
    {
        for (const auto& [name, content] : NewFiles)
            EXPECT_EQ(folder.read(name), content) << name;
        for (const auto& [name, content] : OldFiles)
            EXPECT_EQ(folder.read("Previous/" + name), content) << name;
        // Previous keeps only replaced files, so the added one has no copy there, and the work
        // folder is gone once the swap is done.
        EXPECT_FALSE(fs::exists(folder / "Previous" / "added.txt"));
        EXPECT_FALSE(fs::exists(folder / ProgramSwap::WorkFolderName));
    }

    TempFolder folder;
};

TEST_F(ProgramSwapTest, InstallsTheNewFilesAndKeepsTheReplacedOnesForOneRollback)
{
    ProgramSwap swap(folder.path());
    ASSERT_TRUE(swap.lock());
    stage(swap, NewFiles);
    swap.install("zarvel");
    expectNewWithOldAsPrevious();

    // Rollback puts the Previous files back and moves the replaced new program into Previous, so
    // it can in turn be restored.
    swap.rollback("zarvel");
    for (const auto& [name, content] : OldFiles)
        EXPECT_EQ(folder.read(name), content) << name;
    EXPECT_EQ(folder.read("Previous/zarvel"), "new program") << "the rollback can itself be undone";
}

TEST_F(ProgramSwapTest, AKillAfterAnyStepLeavesAProgramAndRecoveryFinishesTheSwap)
{
    // A dry run in a separate folder records the names of the steps install passes, so the loop
    // can kill after each one.
    std::vector<std::string> steps;
    {
        TempFolder probe;
        for (const auto& [name, content] : OldFiles)
            probe.write(name, content);
        ProgramSwap swap(probe.path());
        swap.setStepHook([&](const std::string& step) { steps.push_back(step); });
        // Staged empty and then filled through probe, because stage writes into the fixture's
        // folder.
        stage(swap, {});
        for (const auto& [name, content] : NewFiles)
            probe.write((fs::relative(swap.stagingFolder(), probe.path()) / name).string(), content);
        swap.install("zarvel");
    }
    ASSERT_GE(steps.size(), 9u);  // journal, keep and install per file, previous, journal removed

    // Each pass resets to the old release with an unrelated Previous, then kills install after
    // steps[cut].
    for (std::size_t cut = 0; cut < steps.size(); ++cut) {
        SCOPED_TRACE("killed after: " + steps[cut]);
        fs::remove_all(folder / "Previous");
        fs::remove_all(folder / ProgramSwap::WorkFolderName);
        for (const auto& [name, content] : OldFiles)
            folder.write(name, content);
        fs::remove(folder / "added.txt");
        // A stale Previous from an earlier swap must end up replaced by the old release, not mixed
        // with it.
        folder.write("Previous/zarvel", "the version before the old one");

        ProgramSwap swap(folder.path());
        std::size_t done = 0;
        // done counts hook calls; with cut 0 the first call throws, right after the first step.
        swap.setStepHook([&](const std::string&) {
            if (done++ == cut)
                throw Killed{};
        });
        stage(swap, NewFiles);
        EXPECT_THROW(swap.install("zarvel"), Killed);
        expectOneVersionPerFile("after the kill");

        // A fresh object stands for the restarted process; recover must leave the folder as an
        // uninterrupted install would.
        ProgramSwap next(folder.path());
        ASSERT_TRUE(next.lock());
        next.recover();
        expectNewWithOldAsPrevious();
    }
}

TEST_F(ProgramSwapTest, RefusesStagingThatIsNotAPlainRelease)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        bool folderInside;
        const char* reason;
    };
    // Each case stages an unacceptable release; the SwapError text must name the problem, such as
    // the missing program or the offending file.
    const Case cases[] = {
        {"no program", {{"zarvel-updater", "u"}}, false, "нет файла zarvel"},
        {"a data file", {{"zarvel", "p"}, {"Settings.ini", "x"}}, false, "Settings.ini"},
        {"a hidden name", {{"zarvel", "p"}, {".profile", "x"}}, false, ".profile"},
        {"a folder", {{"zarvel", "p"}}, true, "не только файлы"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSwap swap(folder.path());
        stage(swap, c.files);
        if (c.folderInside)
            fs::create_directories(swap.stagingFolder() / "Plugins");
        try {
            swap.install("zarvel");
            ADD_FAILURE() << "installed";
        } catch (const SwapError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        // A refusal leaves no swap under way and the old files in place.
        EXPECT_FALSE(swap.underWay());
        for (const auto& [name, content] : OldFiles)
            EXPECT_EQ(folder.read(name), content) << name;
    }
}

TEST_F(ProgramSwapTest, OneSwapAtATime)
{
    // Two objects on one folder: while the first holds the lock, the second's lock() fails.
    ProgramSwap first(folder.path());
    ProgramSwap second(folder.path());
    EXPECT_TRUE(first.lock());
    EXPECT_FALSE(second.lock());
}

}  // namespace
}  // namespace zt::test
