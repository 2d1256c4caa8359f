/*
 * Checks the file copy routine against real files in a temporary folder. Each test builds a
 * four-block source, runs CopyFileWithProgress or FileCopy::copy with a Progress object, and then
 * reads the destination folder back. Helpers set file times and list folder entries, so anything a
 * failed or stopped copy leaves behind shows up as an extra name. Progress doubles record
 * positions, stop after a set number of steps, or change the source during the copy. One test runs
 * the copy in a child process under a file size limit so that a write fails.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>

#include "common/FileCopy.h"
#include "platform/Progress.h"
#include "support/RecordingProgress.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

std::string randomBytes(std::size_t size)
{
    // The fixed seed makes every call with the same size return the same bytes, so a failing
    // comparison can be rerun exactly.
    std::mt19937 generator(7);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(generator());
    return bytes;
}

std::vector<std::string> entries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Sorted so that comparisons do not depend on directory order; any stray temporary file
    // appears as an extra name.
    std::sort(names.begin(), names.end());
    return names;
}

void setModificationTime(const std::filesystem::path& file, time_t seconds)
{
    // The first entry sets the access time and the second the modification time, both to the same
    // whole seconds.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // ASSERT is usable here only because the helper returns void; a failure ends this helper, not
    // the calling test.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

time_t modificationTime(const std::filesystem::path& file)
{
    // Zeroed so that a failed stat, already reported by EXPECT, yields 0 rather than indeterminate
    // values.
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0);
    return info.st_mtim.tv_sec;
}

class FileCopyTest : public testing::Test {
protected:
    // Members are built in declaration order: folder must exist before source is written into it,
    // and content must exist before it is written.
    test::TempFolder folder;
    // Three full blocks plus 12345 bytes, so the copy needs four reads and the last one is
    // partial.
    const std::string content = randomBytes(3 * FileCopy::BlockSize + 12345);
    std::filesystem::path source = folder.write("src/Product.zip", content);
};

TEST_F(FileCopyTest, CopiesBytesKeepsDateAndReportsProgressUpToSize)
{
    setModificationTime(source, 1'000'000'000);
    std::filesystem::create_directory(folder / "dst");
    test::RecordingProgress progress;

    EXPECT_EQ(CopyFileWithProgress(source, folder / "dst/Product.zip", progress), CopyResult::Copied);

    EXPECT_EQ(folder.read("dst/Product.zip"), content);
    EXPECT_EQ(modificationTime(folder / "dst/Product.zip"), 1'000'000'000);
    EXPECT_EQ(progress.maximum(), static_cast<std::int64_t>(content.size()));
    // Four blocks give at least four position reports.
    ASSERT_GE(progress.positions().size(), 4u);  // reported per block
    EXPECT_EQ(progress.positions().back(), static_cast<std::int64_t>(content.size()));
    EXPECT_TRUE(std::is_sorted(progress.positions().begin(), progress.positions().end()));
    // Only the copied file is in the folder, so a successful copy leaves no temporary name behind.
    EXPECT_EQ(entries(folder / "dst"), std::vector<std::string>{"Product.zip"});
}

TEST_F(FileCopyTest, OverwritesAnExistingDestination)
{
    folder.write("dst/Product.zip", "old content that is longer than nothing");
    NullProgress progress;
    CopyFileWithProgress(source, folder / "dst/Product.zip", progress);
    EXPECT_EQ(folder.read("dst/Product.zip"), content);
}

TEST_F(FileCopyTest, RefusesEveryNameOfTheSameFile)
{
    std::filesystem::create_symlink(source, folder / "link.zip");
    std::filesystem::create_hard_link(source, folder / "hard.zip");
    NullProgress progress;
    // The source is named four ways: itself, a symbolic link, a hard link and a path through "..".
    // The hard link names the same inode, so comparing path text alone would not catch it.
    for (const auto& other : {source, folder / "link.zip", folder / "hard.zip", folder / "src/../src/Product.zip"}) {
        try {
            CopyFileWithProgress(source, other, progress);
            ADD_FAILURE() << "copy onto " << other << " was not refused";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find("File cannot be copied into itself"), std::string::npos);
        }
        // Checked after every attempt, because the source must come through each refused copy with
        // its bytes unchanged.
        EXPECT_EQ(folder.read("src/Product.zip"), content) << "source damaged through " << other;
    }
}

TEST_F(FileCopyTest, StopLeavesNoDestination)
{
    folder.write("dst/Product.zip", "previous version");
    // The progress asks to stop after two steps, before the four blocks are done.
    test::RecordingProgress progress(/*stopAfterSteps=*/2);
    EXPECT_EQ(CopyFileWithProgress(source, folder / "dst/Product.zip", progress), CopyResult::Stopped);
    // The earlier destination survives a stop, so the copy cannot have written into it directly.
    EXPECT_EQ(folder.read("dst/Product.zip"), "previous version");
    EXPECT_EQ(entries(folder / "dst"), std::vector<std::string>{"Product.zip"});
}

// Progress that runs a change of the source once the copy has moved its first block.
class ChangeAfterFirstBlock : public Progress {
public:
    explicit ChangeAfterFirstBlock(std::function<void()> change) : change_(std::move(change)) {}
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t position) override
    {
        // Runs the change only on the first report past zero and then drops it, so later reports
        // leave the source alone.
        if (position > 0 && change_) {
            change_();
            change_ = nullptr;
        }
    }
    bool stopRequested() const override { return false; }

private:
    std::function<void()> change_;
};

TEST_F(FileCopyTest, ASourceThatChangesWhileCopiedIsNotCommitted)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Each change strikes after the first block: a newer time at the same size, four appended
    // bytes, or a cut to half a block, which is less than what was already read.
    const Case cases[] = {
        {"rewritten with the same size", [&] { setModificationTime(source, modificationTime(source) + 60); }},
        {"grown", [&] { std::ofstream(source, std::ios::app | std::ios::binary) << "more"; }},
        {"shrunk", [&] { std::filesystem::resize_file(source, FileCopy::BlockSize / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case restores the source, its time and the old destination, so one case's change
        // does not carry into the next.
        folder.write("src/Product.zip", content);
        setModificationTime(source, 1700000000);
        folder.write("dst/Product.zip", "previous version");
        ChangeAfterFirstBlock progress(c.change);
        try {
            FileCopy::copy(source, folder / "dst/Product.zip", progress);
            ADD_FAILURE() << "a changing source was committed";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find("changed while it was copied"), std::string::npos) << e.what();
        }
        EXPECT_EQ(folder.read("dst/Product.zip"), "previous version");
        EXPECT_EQ(entries(folder / "dst"), std::vector<std::string>{"Product.zip"});
    }
}

TEST_F(FileCopyTest, RefusesADestinationNamedLikeTheProgramsOwnFiles)
{
    NullProgress progress;
    // A destination that uses the prefix of the copy's own temporary names is refused and is not
    // created.
    EXPECT_THROW(FileCopy::copy(source, folder / ".zt-part-0123456789abcdef", progress), std::system_error);
    EXPECT_FALSE(std::filesystem::exists(folder / ".zt-part-0123456789abcdef"));
}

TEST_F(FileCopyTest, WriteFailureLeavesNoPartialFileAndSourceIntact)
{
    std::filesystem::create_directory(folder / "dst");
    const auto destination = folder / "dst/Product.zip";
    // The copy runs in a child process whose file size limit makes a write fail midway.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ turns a write past the limit into a failing call instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // The limit lets the first block through and cuts the second write short.
        struct rlimit limit {FileCopy::BlockSize + 1000, FileCopy::BlockSize + 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        NullProgress progress;
        try {
            // Any exception other than system_error ends the child through std::terminate, which
            // the WIFEXITED check below catches.
            FileCopy::copy(source, destination, progress);
        } catch (const std::system_error&) {
            // _exit ends the child without running destructors, so the child's copy of the fixture
            // is not torn down.
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the copy should have failed";
    EXPECT_TRUE(entries(folder / "dst").empty());
    EXPECT_EQ(folder.read("src/Product.zip"), content);
}

TEST_F(FileCopyTest, MissingSourceOrFolderFailsWithTheName)
{
    NullProgress progress;
    try {
        // The message must name the missing source file.
        FileCopy::copy(folder / "src/none.zip", folder / "x.zip", progress);
        ADD_FAILURE() << "expected failure";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("none.zip"), std::string::npos);
    }
    EXPECT_THROW(FileCopy::copy(source, folder / "no/such/folder/x.zip", progress), std::system_error);
    EXPECT_FALSE(std::filesystem::exists(folder / "x.zip"));
}

TEST_F(FileCopyTest, DestinationThatIsNotAFileIsRefusedAndLeftAsItIs)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<fs::path()> make;
        fs::file_type stays;
    };
    // Each case puts something other than a regular file at the destination and names the file
    // type that must remain after the refusal.
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(folder / "folder.zip"); return folder / "folder.zip"; },
         fs::file_type::directory},
        {"a named pipe", [&] { mkfifo((folder / "pipe.zip").c_str(), 0600); return folder / "pipe.zip"; },
         fs::file_type::fifo},
        {"a link to a folder",
         [&] {
             fs::create_directory(folder / "real");
             fs::create_directory_symlink(folder / "real", folder / "link.zip");
             return folder / "link.zip";
         },
         fs::file_type::symlink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = c.make();
        NullProgress progress;
        try {
            FileCopy::copy(source, target, progress);
            ADD_FAILURE() << "the copy replaced " << c.what;
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find("not a file"), std::string::npos) << e.what();
        }
        // symlink_status does not follow links, so the link itself must still be a link and not a
        // replaced file.
        EXPECT_EQ(fs::symlink_status(target).type(), c.stays);
    }
    // Only the objects the cases made, the link target and src remain, so a refused copy leaves no
    // temporary file.
    EXPECT_EQ(entries(folder.path()), (std::vector<std::string>{"folder.zip", "link.zip", "pipe.zip", "real", "src"}))
        << "no temporary file is left";
}

}  // namespace
}  // namespace zt
