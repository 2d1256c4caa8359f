// Uploads of the FTP adapter against a real FTP server (pyftpdlib) on 127.0.0.1: an upload
// counts only when the server holds the whole file, it reaches its name by a rename (so a
// peer never reads a growing file under that name), and every fault - a dropped data
// connection, a lost last block, a full disk, SIZE refused, Stop - fails it, keeps the
// older file under the name and leaves no remains on the server.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "platform/curl/CurlFtpClient.h"
#include "support/RecordingProgress.h"
#include "support/TempFolder.h"
#include "support/TransferServers.h"
#include "TransferTestHelpers.h"

namespace zt::test {
namespace {

std::string pattern(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>('A' + (i * 13 + i / 509) % 26);
    return data;
}

// Asks for Stop once the whole file has gone out (the gauge full, the final reply not yet
// in): through the transfer's progress, or only through the session's Stop (session()).
class StopWhenFull : public Progress {
public:
    StopWhenFull(std::int64_t bytes, bool throughSession) : bytes_(bytes), throughSession_(throughSession) {}
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t position) override
    {
        if (position >= bytes_)
            full_ = true;
    }
    bool stopRequested() const override { return !throughSession_ && full_; }

    class Session : public Progress {
    public:
        explicit Session(const StopWhenFull& owner) : owner_(owner) {}
        void setMaximum(std::int64_t) override {}
        void setPosition(std::int64_t) override {}
        bool stopRequested() const override { return owner_.full_; }

    private:
        const StopWhenFull& owner_;
    };

private:
    std::int64_t bytes_;
    bool throughSession_;
    std::atomic<bool> full_ = false;
};

class CurlFtpStoreTest : public ::testing::Test {
protected:
    CurlFtpStoreTest() { std::filesystem::create_directories(folder / "server/Exchange"); }

    FtpLogin login(const TransferServer& server, long timeoutSeconds = 3) const
    {
        FtpLogin l;
        l.host = "127.0.0.1";
        l.port = server.port();
        l.user = "Filial";
        l.passive = true;
        l.timeoutSeconds = timeoutSeconds;
        return l;
    }
    void open(CurlFtpClient& ftp, const TransferServer& server, long timeoutSeconds = 3) const
    {
        ftp.connect(login(server, timeoutSeconds));
        ftp.changeDirectory("Exchange");
    }
    // Names of the files in the exchange folder.
    std::vector<std::string> serverFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "server/Exchange"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string source() const { return (folder / "local/405060.zip").string(); }

    TempFolder folder;
    const std::string body = pattern(3 * 1024 * 1024 + 17);
};

TEST_F(CurlFtpStoreTest, CompleteUploadsReplaceTheFileThroughARenameWhateverTheirSize)
{
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, body.size()}) {
        SCOPED_TRACE(size);
        folder.write("server/Exchange/405060.zip", "the old file");
        folder.write("local/405060.zip", body.substr(0, size));
        TransferServer server("ftp", folder / "server");
        CurlFtpClient ftp;
        open(ftp, server);
        RecordingProgress progress;
        ftp.store(source(), "405060.zip", progress);
        EXPECT_EQ(folder.read("server/Exchange/405060.zip"), body.substr(0, size));
        EXPECT_EQ(serverFiles(), std::vector<std::string>{"405060.zip"});
        EXPECT_EQ(progress.maximum(), static_cast<std::int64_t>(size));
        EXPECT_EQ(progress.positions().back(), static_cast<std::int64_t>(size));
        const auto lines = server.received();
        const auto stor = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.rfind("STOR ", 0) == 0; });
        ASSERT_NE(stor, lines.end());
        EXPECT_EQ(stor->rfind("STOR .405060.zip.", 0), 0u) << *stor;
        const std::string temporary = stor->substr(5);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "SIZE " + temporary), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "RNFR " + temporary), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "RNTO 405060.zip"), lines.end());
    }
}

struct StoreFault {
    const char* name;
    std::vector<std::string> options;
    const char* reason;  // part of the failure text, or "" when the wording depends on timing
};

class CurlFtpStoreFault : public CurlFtpStoreTest, public ::testing::WithParamInterface<StoreFault> {};

TEST_P(CurlFtpStoreFault, FailsKeepsTheOlderFileAndRemovesTheRemains)
{
    folder.write("server/Exchange/405060.zip", "the old file");
    folder.write("local/405060.zip", body);
    std::vector<std::string> options = GetParam().options;
    for (auto& option : options)
        if (option == "LAST_BLOCK")
            option = std::to_string(body.size() - 1000);
    TransferServer server("ftp", folder / "server", options);
    CurlFtpClient ftp;
    open(ftp, server);
    RecordingProgress progress;
    const std::string failure = failureOf<FtpError>([&] { ftp.store(source(), "405060.zip", progress); });
    EXPECT_NE(failure, "no failure");
    EXPECT_NE(failure.find("405060.zip"), std::string::npos) << failure;
    EXPECT_NE(failure.find(GetParam().reason), std::string::npos) << failure;
    EXPECT_EQ(folder.read("server/Exchange/405060.zip"), "the old file");
    EXPECT_EQ(serverFiles(), std::vector<std::string>{"405060.zip"});
    const auto lines = server.received();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const auto& l) { return l == "RNTO 405060.zip"; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CurlFtpStoreFault,
    ::testing::Values(
        StoreFault{"DataConnectionDroppedWithALyingReply", {"--stor-drop-after", "1000000"}, ""},
        StoreFault{"LastBlockLost", {"--stor-drop-after", "LAST_BLOCK"}, ""},
        StoreFault{"DiskFull552", {"--stor-full-after", "1000000"}, ""},
        StoreFault{"DiskFull452InTheLastBlock", {"--stor-full-after", "LAST_BLOCK", "--stor-full-code", "452"}, ""},
        StoreFault{"SizeUnknown500", {"--refuse-size", "500"}, "does not tell the size"},
        StoreFault{"SizeNotImplemented502", {"--refuse-size", "502"}, "does not tell the size"},
        StoreFault{"ShortFileAndALateReply", {"--stor-drop-after", "LAST_BLOCK", "--delay-226", "30"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlFtpStoreTest, AFinalReplyPastTheTimeOutIsAcceptedWhenTheServerHoldsTheWholeFile)
{
    folder.write("local/405060.zip", body);
    TransferServer server("ftp", folder / "server", {"--delay-226", "30"});
    CurlFtpClient ftp;
    open(ftp, server, 1);
    RecordingProgress progress;
    ftp.store(source(), "405060.zip", progress);
    EXPECT_EQ(folder.read("server/Exchange/405060.zip"), body);
    EXPECT_EQ(serverFiles(), std::vector<std::string>{"405060.zip"});
    // The session goes on after the late reply.
    EXPECT_EQ(ftp.size("405060.zip"), static_cast<std::int64_t>(body.size()));
}

// The final reply never comes in time and the time-out is long: only Stop ends the wait.
// Stop fails the upload even though every byte went out, through the progress or the
// session's Stop, and the remains are removed although Stop stays requested.
TEST_F(CurlFtpStoreTest, StopWithTheGaugeFullFailsAndRemovesTheRemains)
{
    for (bool sessionStop : {false, true}) {
        SCOPED_TRACE(sessionStop ? "session's Stop" : "progress's Stop");
        folder.write("local/405060.zip", body);
        TransferServer server("ftp", folder / "server", {"--delay-226", "600"});
        CurlFtpClient ftp;
        StopWhenFull progress(static_cast<std::int64_t>(body.size()), sessionStop);
        StopWhenFull::Session session(progress);
        FtpLogin l = login(server, 600);
        if (sessionStop)
            l.stop = &session;
        ftp.connect(l);
        ftp.changeDirectory("Exchange");
        const std::string failure = failureOf<FtpError>([&] { ftp.store(source(), "405060.zip", progress); });
        EXPECT_NE(failure.find("stopped"), std::string::npos) << failure;
        EXPECT_TRUE(serverFiles().empty());
    }
}

TEST_F(CurlFtpStoreTest, StopDuringTheDataFailsAndRemovesTheRemains)
{
    folder.write("local/405060.zip", pattern(32 * 1024 * 1024));
    TransferServer server("ftp", folder / "server", {"--delay-226", "600"});
    CurlFtpClient ftp;
    open(ftp, server, 600);
    RecordingProgress progress(2);
    const std::string failure = failureOf<FtpError>([&] { ftp.store(source(), "405060.zip", progress); });
    EXPECT_NE(failure.find("stopped"), std::string::npos) << failure;
    EXPECT_TRUE(serverFiles().empty());
}

TEST_F(CurlFtpStoreTest, AnUnreadableSourceFailsBeforeAnythingIsSent)
{
    TransferServer server("ftp", folder / "server");
    folder.write("server/Exchange/405060.zip", "the old file");
    CurlFtpClient ftp;
    open(ftp, server);
    RecordingProgress progress;
    const std::string failure = failureOf<FtpError>([&] { ftp.store(source(), "405060.zip", progress); });
    EXPECT_NE(failure.find("cannot read"), std::string::npos) << failure;
    EXPECT_EQ(folder.read("server/Exchange/405060.zip"), "the old file");
    const auto lines = server.received();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const auto& l) { return l.rfind("STOR", 0) == 0; }));
}

}  // namespace
}  // namespace zt::test
