// The partial file a download is written into: its names live apart from every product
// name (also for the longest names), what identified the remote file stays beside the
// data, links and special files are never written through, and partial data left behind
// for days is cleaned up.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "common/TemporaryName.h"
#include "platform/curl/PartialFile.h"
#include "support/TempFolder.h"
#include "TransferTestHelpers.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// ASSERT_EQ inside a void helper ends only this helper, so a short write is reported as a failure
// but the calling test keeps running.
void append(PartialFile& part, const std::string& data) { ASSERT_EQ(part.append(data.data(), data.size()), data.size()); }

// Each test gets its own TempFolder with "download" created up front, so the partial files, which
// sit beside their target, always have a folder to go into.
class PartialFileTest : public ::testing::Test {
protected:
    PartialFileTest() { fs::create_directories(folder / "download"); }
    fs::path target(const std::string& name = "405060.zip") const { return folder / "download" / name; }

    TempFolder folder;
};

TEST_F(PartialFileTest, PartialNamesAreApartFromProductNamesAndFitTheLongestName)
{
    // 251 characters plus ".zip" is 255, the common single-name limit of Linux file systems, so
    // the partial names derived from it must not simply grow the target's name.
    const std::string longest(255 - 4, 'x');
    // The cases are an ordinary name, a name that already looks like a partial file (leading dot,
    // ".part" ending), and the 255-character name.
    for (const std::string& name : {std::string("405060.zip"), std::string(".x.zip.part"), longest + ".zip"}) {
        // Only the first 20 characters are traced so the long name does not flood the failure
        // messages.
        SCOPED_TRACE(name.substr(0, 20));
        const std::string data = PartialFile::resumableName(target(name)).filename().string();
        const std::string identity = PartialFile::identityName(target(name)).filename().string();
        EXPECT_TRUE(TemporaryName::isReserved(data)) << data;
        EXPECT_TRUE(TemporaryName::isReserved(identity)) << identity;
        // At most 64 characters even for a 255-character target, so the identity name cannot be
        // the target name with something appended.
        EXPECT_LE(identity.size(), 64u);
    }
    // Two targets in one folder must never share a partial data file.
    EXPECT_NE(PartialFile::resumableName(target("405060.zip")), PartialFile::resumableName(target("405061.zip")));

    // A product of the longest name is written through its partial file and committed.
    PartialFile part(target(longest + ".zip"), PartialFile::Kind::Resumable);
    append(part, "data");
    // commit is given the byte count appended so far: 4 for "data".
    part.commit(4);
    EXPECT_EQ(folder.read("download/" + longest + ".zip"), "data");

    // The reserved names are refused as targets on this side too.
    const std::string reserved = PartialFile::resumableName(target()).filename().string();
    // failureOf returns the exception text, and it must name the refused file.
    EXPECT_NE(failureOf([&] { PartialFile(target(reserved), PartialFile::Kind::Resumable); }).find(reserved),
              std::string::npos);
}

TEST_F(PartialFileTest, DataIsKeptForResumingOnlyWithTheIdentityOfItsRemoteFile)
{
    {
        // This instance leaves without commit, so its 4 bytes and the identity stay behind as
        // partial data.
        PartialFile part(target(), PartialFile::Kind::Resumable);
        part.setIdentity("ftp://127.0.0.1:21/forsend/405060.zip size=9 time=1");
        append(part, "half");
    }
    {
        // A new instance for the same target picks up both: size 4 and the identity text.
        PartialFile part(target(), PartialFile::Kind::Resumable);
        EXPECT_EQ(part.size(), 4);
        EXPECT_EQ(part.identity(), "ftp://127.0.0.1:21/forsend/405060.zip size=9 time=1");
        part.restart();
        EXPECT_EQ(part.identity(), "") << "starting over forgets the identity with the data";
        append(part, "unidentified");
    }
    // The 12 bytes written after restart have no identity, so this open must discard them and
    // leave no identity file.
    PartialFile part(target(), PartialFile::Kind::Resumable);
    EXPECT_EQ(part.size(), 0) << "data nobody can identify is not kept";
    EXPECT_FALSE(fs::exists(PartialFile::identityName(target())));
}

TEST_F(PartialFileTest, AnIdentityFileOfAnotherTargetIsNotBelieved)
{
    // Both files as an earlier transfer of another name would have left them under these names.
    folder.write("download/" + PartialFile::resumableName(target()).filename().string(), "stale");
    // The identity file's first line names 405061.zip, not this target, so its contents must read
    // as an empty identity.
    folder.write("download/" + PartialFile::identityName(target()).filename().string(), "405061.zip\nsomething\n");
    PartialFile part(target(), PartialFile::Kind::Resumable);
    EXPECT_EQ(part.identity(), "");
}

TEST_F(PartialFileTest, LinksAndSpecialFilesAreNeverWrittenThrough)
{
    const fs::path victim = folder.write("victim.txt", "precious");
    const fs::path partName = PartialFile::resumableName(target());
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // Each case puts something other than a regular file of its own under the partial data name,
    // pointing at or standing in for victim.txt.
    const Case cases[] = {
        {"hard link", [&] { fs::create_hard_link(victim, partName); }},
        {"symbolic link", [&] { fs::create_symlink(victim, partName); }},
        {"named pipe", [&] { ASSERT_EQ(mkfifo(partName.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's leftover is removed first, or creating the next link or pipe would
        // fail on an existing name.
        fs::remove(partName);
        c.make();
        {
            PartialFile part(target(), PartialFile::Kind::Resumable);
            // Size 0 shows the link or pipe was not taken as partial data; the victim's "precious"
            // would have given 8.
            EXPECT_EQ(part.size(), 0);
            append(part, "new data");
            part.commit(8);
        }
        EXPECT_EQ(folder.read("victim.txt"), "precious");
        EXPECT_EQ(folder.read("download/405060.zip"), "new data");
    }

    // The final name: a link is replaced as a name, its file is not written through; a
    // folder is refused with a message naming it.
    fs::remove(target());
    // A symbolic link at the final name, tried with the OneShot kind.
    fs::create_symlink(victim, target());
    {
        PartialFile part(target(), PartialFile::Kind::OneShot);
        append(part, "new data");
        part.commit(8);
    }
    // After commit the target is a regular file, so the link was replaced as a name.
    EXPECT_FALSE(fs::is_symlink(target()));
    EXPECT_EQ(folder.read("victim.txt"), "precious");
    fs::remove(target());
    // A hard link at the final name shares victim.txt's data; victim.txt staying unchanged shows
    // commit replaced the name rather than writing into it.
    fs::create_hard_link(victim, target());
    {
        PartialFile part(target(), PartialFile::Kind::Resumable);
        append(part, "new data");
        part.commit(8);
    }
    EXPECT_EQ(folder.read("victim.txt"), "precious");
    fs::remove(target());
    // A folder at the target name must make the constructor throw with a message naming the file.
    fs::create_directories(target());
    const std::string failure = failureOf([&] { PartialFile(target(), PartialFile::Kind::Resumable); });
    EXPECT_NE(failure.find("405060.zip"), std::string::npos) << failure;
    EXPECT_NE(failure.find("not a file"), std::string::npos) << failure;
}

TEST_F(PartialFileTest, PartialDataLeftForDaysIsRemovedAndFreshDataStays)
{
    // One hour past StaleAge, so 1.zip's files are just old enough to count as stale.
    const auto old = fs::file_time_type::clock::now() - PartialFile::StaleAge - std::chrono::hours(1);
    for (const char* name : {"1.zip", "2.zip"}) {
        PartialFile part(target(name), PartialFile::Kind::Resumable);
        part.setIdentity(std::string("id of ") + name);
        append(part, "data");
    }
    // Only 1.zip's data and identity files are aged; 2.zip's stay fresh.
    fs::last_write_time(PartialFile::resumableName(target("1.zip")), old);
    fs::last_write_time(PartialFile::identityName(target("1.zip")), old);
    // A product file just as old must survive, so age alone is not what removeStale goes by.
    const fs::path product = folder.write("download/3.zip", "a product");
    fs::last_write_time(product, old);

    PartialFile::removeStale(folder / "download");
    EXPECT_FALSE(fs::exists(PartialFile::resumableName(target("1.zip"))));
    EXPECT_FALSE(fs::exists(PartialFile::identityName(target("1.zip"))));
    EXPECT_TRUE(fs::exists(PartialFile::resumableName(target("2.zip"))));
    EXPECT_TRUE(fs::exists(product));
}

}  // namespace
}  // namespace zt::test
