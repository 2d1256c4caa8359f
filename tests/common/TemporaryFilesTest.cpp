// Temporary names of atomic writes and copies: every valid final name can be written,
// and temporary files left behind by a crash are cleared at the next write there.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <set>

#include "common/AtomicFile.h"
#include "common/FileCopy.h"
#include "common/TemporaryName.h"
#include "platform/Progress.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

std::set<std::string> entries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The longest names a Linux file system takes (255 bytes), in Latin and in Cyrillic UTF-8.
const std::string LongestLatin = repeated("a", 251) + ".ini";
const std::string LongestCyrillic = repeated("ж", 125) + "a.zip";  // 250 + 5 bytes

TEST(TemporaryName, LongestNamesCanBeWrittenAndCopied)
{
    ASSERT_EQ(LongestLatin.size(), 255u);
    ASSERT_EQ(LongestCyrillic.size(), 255u);
    for (const std::string& name : {LongestLatin, LongestCyrillic}) {
        test::TempFolder folder;
        AtomicFile::write(folder / name, "settings");
        EXPECT_EQ(folder.read(name), "settings");
        std::filesystem::create_directory(folder / "copy");
        NullProgress progress;
        EXPECT_EQ(FileCopy::copy(folder / name, folder / "copy" / name, progress), CopyResult::Copied);
        EXPECT_EQ(folder.read("copy/" + name), "settings");
        EXPECT_EQ(entries(folder / "copy"), std::set<std::string>{name}) << "a temporary file was left";
    }
}

// Both kinds of write replace the file whole, apply the mode and leave nothing beside it.
TEST(AtomicFile, DurableAndReplaceableWritesReplaceWholeFiles)
{
    using Write = void (*)(const std::filesystem::path&, std::string_view, mode_t);
    for (const Write write : {Write(&AtomicFile::write), Write(&AtomicFile::writeReplaceable)}) {
        test::TempFolder folder;
        write(folder / "page.htm", std::string(100000, 'o'), 0644);
        write(folder / "page.htm", "new", 0600);
        EXPECT_EQ(folder.read("page.htm"), "new");
        EXPECT_EQ(std::filesystem::status(folder / "page.htm").permissions(), std::filesystem::perms(0600));
        EXPECT_EQ(entries(folder.path()), std::set<std::string>{"page.htm"});
        EXPECT_THROW(write(folder / "missing" / "page.htm", "x", 0644), std::system_error);
    }
}

// A process id that surely no longer runs: a child that has exited and been reaped.
long deadProcessId()
{
    pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

void makeOld(const std::filesystem::path& file)
{
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
}

TEST(TemporaryName, NextWriteRemovesOnlyOurStaleTemporaryFiles)
{
    const std::string here = std::string(TemporaryName::Prefix) + TemporaryName::machineTag() + "-";
    const std::string elsewhere = std::string(TemporaryName::Prefix) + "0badc0de-";
    struct Case {
        std::string name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {here + std::to_string(deadProcessId()) + "-Ab12Cd", false, true},  // this machine, process gone
        {here + std::to_string(getpid()) + "-Ab12Cd", true, false},         // a process that still writes
        {elsewhere + "123-Ab12Cd", false, false},                           // another machine, recent
        {elsewhere + "123-Ab12Cd2", true, true},                            // another machine, two days old
        {std::string(TemporaryName::Prefix) + "odd", true, true},           // ours, unreadable rest, old
        {".Settings.ini.tmp-Ab12Cd", true, false},                          // not ours
        {"Product.zip", true, false},
    };
    for (const bool throughCopy : {false, true}) {
        test::TempFolder folder;
        for (const Case& c : cases) {
            folder.write("dst/" + c.name, "x");
            if (c.old)
                makeOld(folder / "dst" / c.name);
        }
        std::filesystem::create_directory(folder / "dst" / (std::string(TemporaryName::Prefix) + "folder"));
        if (throughCopy) {
            NullProgress progress;
            FileCopy::copy(folder.write("source.zip", "zip"), folder / "dst/new.zip", progress);
        } else {
            AtomicFile::write(folder / "dst/new.zip", "zip");
        }
        const auto left = entries(folder / "dst");
        for (const Case& c : cases)
            EXPECT_EQ(left.count(c.name), c.removed ? 0u : 1u) << c.name << (throughCopy ? " (copy)" : " (write)");
        EXPECT_EQ(left.count("new.zip"), 1u);
        EXPECT_EQ(left.count(std::string(TemporaryName::Prefix) + "folder"), 1u) << "a folder is never removed";
    }
}

TEST(FileCopySource, RefusesWhatIsNotARegularFile)
{
    test::TempFolder folder;
    const auto pipe = folder / "pipe.zip";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.zip");
    for (const auto& source : {pipe, folder / "folder.zip", std::filesystem::path("/dev/zero")}) {
        auto copy = std::async(std::launch::async, [&] {
            NullProgress progress;
            try {
                FileCopy::copy(source, folder / "out.zip", progress);
                return std::string("copied");
            } catch (const std::system_error& error) {
                return std::string(error.what());
            }
        });
        if (copy.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // Release a copy stuck on the pipe, so that the test can end.
            close(open(pipe.c_str(), O_RDWR));
            ADD_FAILURE() << "the copy of " << source << " blocked";
        }
        const std::string outcome = copy.get();
        EXPECT_NE(outcome.find(source.string()), std::string::npos) << outcome;
        EXPECT_NE(outcome.find("not a file"), std::string::npos) << outcome;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.zip"));
    }
}

}  // namespace
}  // namespace zt
