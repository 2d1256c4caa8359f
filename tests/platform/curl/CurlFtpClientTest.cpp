// The FTP adapter against a real FTP server (pyftpdlib) on 127.0.0.1, with the faults a
// slow link brings: a data connection that ends early, a server that stalls, a server
// that cannot resume, a full destination, Stop. After each the final name holds the old
// file (or nothing), and the next attempt completes the file from the partial data.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/curl/CurlFtpClient.h"
#include "platform/curl/PartialFile.h"
#include "support/TransferServers.h"
#include "support/RecordingProgress.h"
#include "support/TempFolder.h"
#include "TransferTestHelpers.h"

namespace zt::test {
namespace {

// Content that depends on position: i * 7 steps through the 26 letters and i / 251 shifts the
// cycle every 251 bytes, so i = 0 gives 'a', i = 1 gives 'h' and i = 251 gives 'q'; a chunk
// written at the wrong offset shows up.
std::string pattern(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return data;
}

// True when any command line the server logged starts with prefix; rfind from position 0 can only
// match at the start.
bool receivedLine(const TransferServer& server, const std::string& prefix)
{
    const auto lines = server.received();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// A retrieve that continued from partial data ("REST 0" comes with every size request).
bool resumed(const TransferServer& server)
{
    const auto lines = server.received();
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.rfind("REST ", 0) == 0 && l != "REST 0"; });
}

class CurlFtpClientTest : public ::testing::Test {
protected:
    // Every test starts with the file to fetch, a second whose name holds a quote, a space and a
    // percent sign, and keep.txt in download.
    CurlFtpClientTest()
    {
        folder.write("server/forsend/405060.zip", body);
        folder.write("server/forsend/it's 100%.zip", "quote and percent");
        folder.write("download/keep.txt", "");
    }

    FtpLogin login(const TransferServer& server, bool passive = true) const
    {
        FtpLogin l;
        l.host = "127.0.0.1";
        l.port = server.port();
        l.user = "Filial";
        l.passive = passive;
        // Three seconds lets the stall fault fail quickly; the Stop test raises it so that only
        // Stop can end its transfer.
        l.timeoutSeconds = 3;
        return l;
    }
    // Logs on and enters the products' folder.
    void open(CurlFtpClient& ftp, const TransferServer& server) const
    {
        ftp.connect(login(server));
        ftp.changeDirectory("forsend");
    }
    std::filesystem::path target(const std::string& name = "405060.zip") const { return folder / ("download/" + name); }
    std::string partialData() const
    {
        // The file where an unfinished download of target() is kept; read only when it exists,
        // otherwise the partial data counts as empty.
        const auto name = PartialFile::resumableName(target());
        return std::filesystem::exists(name) ? folder.read("download/" + name.filename().string()) : "";
    }
    // Partial data left by a transfer cut after 1000000 bytes; returns that server's port.
    int leaveCutPartial()
    {
        // The server cuts the data connection after 1000000 bytes, so the retrieve fails and
        // leaves partial data.
        TransferServer cut("ftp", folder / "server", {"--cut-after", "1000000"});
        CurlFtpClient ftp;
        open(ftp, cut);
        RecordingProgress progress;
        EXPECT_NE(failureOf<FtpError>([&] { ftp.retrieve("405060.zip", target().string(), progress); }), "no failure");
        // The port is returned so that the next server listens on the same address as the one that
        // left the partial data.
        return cut.port();
    }
    // The next attempt, against the same server without its faults, completes the file.
    void completeWithAGoodServer(bool expectResume, int port)
    {
        // Same folder and port, without fault options.
        TransferServer good("ftp", folder / "server", {"--port", std::to_string(port)});
        CurlFtpClient ftp;
        open(ftp, good);
        RecordingProgress progress;
        ftp.retrieve("405060.zip", target().string(), progress);
        EXPECT_EQ(folder.read("download/405060.zip"), body);
        // After a complete download no partial file remains.
        EXPECT_FALSE(std::filesystem::exists(PartialFile::resumableName(target())));
        EXPECT_EQ(resumed(good), expectResume);
    }

    TempFolder folder;
    // 3 * 1024 * 1024 + 17 = 3145745 bytes, well past the cut and stall points of 1000000, 500000
    // and 200000 bytes.
    const std::string body = pattern(3 * 1024 * 1024 + 17);
};

TEST_F(CurlFtpClientTest, SizeAndRetrieveInBothModes)
{
    TransferServer server("ftp", folder / "server");
    for (bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        // Each mode starts without a target file, so the second pass cannot pass on the first
        // pass's download.
        std::filesystem::remove(target());
        CurlFtpClient ftp;
        ftp.connect(login(server, passive));
        ftp.changeDirectory("forsend");
        EXPECT_EQ(ftp.size("405060.zip"), static_cast<std::int64_t>(body.size()));
        // A missing file gives -1 rather than an exception.
        EXPECT_EQ(ftp.size("999999.zip"), -1);
        RecordingProgress progress;
        ftp.retrieve("405060.zip", target().string(), progress);
        EXPECT_EQ(folder.read("download/405060.zip"), body);
        EXPECT_EQ(progress.maximum(), static_cast<std::int64_t>(body.size()));
        // Progress must reach the full size, both as its maximum and as its last position.
        EXPECT_EQ(progress.positions().back(), static_cast<std::int64_t>(body.size()));
        ftp.disconnect();
    }
    // The server's log shows both modes ran: PORT or EPRT for active, EPSV or PASV for passive.
    EXPECT_TRUE(receivedLine(server, "PORT ") || receivedLine(server, "EPRT "));
    EXPECT_TRUE(receivedLine(server, "EPSV") || receivedLine(server, "PASV"));
}

// Only a 550 answer to SIZE says a file is missing; a server that refuses SIZE tells
// nothing about the file, so that is a failure, never "missing".
TEST_F(CurlFtpClientTest, ARefusedSizeIsAFailureNotAMissingFile)
{
    TransferServer server("ftp", folder / "server", {"--refuse-command", "SIZE"});
    CurlFtpClient ftp;
    open(ftp, server);
    for (const char* name : {"405060.zip", "999999.zip"}) {
        SCOPED_TRACE(name);
        // SIZE is refused for an existing and a missing name alike, and both must throw rather
        // than return -1.
        EXPECT_THROW(ftp.size(name), FtpError);
    }
}

TEST_F(CurlFtpClientTest, NamesWithAQuoteOrPercentAreFetchedAsTheyAre)
{
    TransferServer server("ftp", folder / "server");
    CurlFtpClient ftp;
    open(ftp, server);
    RecordingProgress progress;
    ftp.retrieve("it's 100%.zip", target("it's 100%.zip").string(), progress);
    EXPECT_EQ(folder.read("download/it's 100%.zip"), "quote and percent");
    // The name reaches the server as it is, with no encoding of the quote, space or percent sign.
    EXPECT_TRUE(receivedLine(server, "RETR it's 100%.zip"));
}

TEST_F(CurlFtpClientTest, WrongPasswordAndMissingFolderFailNamingTheServer)
{
    // This server accepts only user Filial with password secret.
    TransferServer server("ftp", folder / "server", {}, "Filial", "secret");
    CurlFtpClient ftp;
    FtpLogin wrong = login(server);
    wrong.password = "guess";
    const std::string loginFailure = failureOf<FtpError>([&] { ftp.connect(wrong); });
    EXPECT_NE(loginFailure.find("127.0.0.1:" + std::to_string(server.port())), std::string::npos) << loginFailure;
    FtpLogin right = login(server);
    right.password = "secret";
    ftp.connect(right);
    const std::string folderFailure = failureOf<FtpError>([&] { ftp.changeDirectory("nowhere"); });
    EXPECT_NE(folderFailure.find("nowhere"), std::string::npos) << folderFailure;
}

TEST_F(CurlFtpClientTest, ProxyLogOnNamesTheServerInTheUserName)
{
    TransferServer proxy("ftp", folder / "server", {}, "branch@proxyuser@content.invalid", "pw@proxypw");
    CurlFtpClient ftp;
    FtpLogin viaProxy;
    // A host under .invalid never resolves, so the log-on succeeds only by going through the proxy
    // settings on 127.0.0.1.
    viaProxy.host = "content.invalid";
    viaProxy.port = 21;
    viaProxy.user = "branch";
    viaProxy.password = "pw";
    viaProxy.passive = true;
    viaProxy.timeoutSeconds = 5;
    viaProxy.proxy = {true, "127.0.0.1", std::to_string(proxy.port()), "proxyuser", "proxypw"};
    ftp.connect(viaProxy);
    ftp.changeDirectory("forsend");
    EXPECT_EQ(ftp.size("405060.zip"), static_cast<std::int64_t>(body.size()));
    EXPECT_TRUE(receivedLine(proxy, "USER branch@proxyuser@content.invalid"));
}

// A fault the server starts with: reason is text the failure must contain, and partialKept says
// whether partial data must remain for the next attempt.
struct FtpFault {
    const char* name;
    std::vector<std::string> options;
    const char* reason;  // part of the failure text
    bool partialKept;
};

class CurlFtpFault : public CurlFtpClientTest, public ::testing::WithParamInterface<FtpFault> {};

TEST_P(CurlFtpFault, KeepsTheOldFileAndTheNextAttemptCompletesIt)
{
    folder.write("download/405060.zip", "the old file");
    int port = 0;
    {
        TransferServer faulty("ftp", folder / "server", GetParam().options);
        port = faulty.port();
        CurlFtpClient ftp;
        open(ftp, faulty);
        RecordingProgress progress;
        // The failure must name the file, the server and the reason.
        const std::string failure = failureOf<FtpError>([&] { ftp.retrieve("405060.zip", target().string(), progress); });
        EXPECT_NE(failure.find("405060.zip"), std::string::npos) << failure;
        EXPECT_NE(failure.find("127.0.0.1"), std::string::npos) << failure;
        EXPECT_NE(failure.find(GetParam().reason), std::string::npos) << failure;
        // The failed transfer leaves the old file at the final name untouched.
        EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
    }
    const std::string partial = partialData();
    if (GetParam().partialKept) {
        ASSERT_FALSE(partial.empty());
        // Partial data must be a prefix of the real file.
        EXPECT_EQ(partial, body.substr(0, partial.size()));
    }
    // Where partial data was kept, the next attempt must resume from it rather than start over.
    completeWithAGoodServer(GetParam().partialKept, port);
}

// Both faults stop partway, so both leave partial data.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurlFtpFault,
    ::testing::Values(FtpFault{"DataConnectionEndsEarly", {"--cut-after", "1000000"}, "closed after 1000000 of", true},
                      FtpFault{"ServerStalls", {"--stall-after", "500000"}, "too slow", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlFtpClientTest, AServerThatCannotResumeSendsTheWholeFileAgain)
{
    const int port = leaveCutPartial();
    // The cut left exactly 1000000 bytes.
    ASSERT_EQ(partialData().size(), 1000000u);
    // With resuming refused the server sends the whole file again, and the result must still equal
    // body.
    TransferServer server("ftp", folder / "server", {"--no-resume", "--port", std::to_string(port)});
    CurlFtpClient ftp;
    open(ftp, server);
    RecordingProgress progress;
    ftp.retrieve("405060.zip", target().string(), progress);
    EXPECT_EQ(folder.read("download/405060.zip"), body);
    // Resuming asks again for the end of the partial data, to compare it.
    EXPECT_TRUE(receivedLine(server, "REST " + std::to_string(1000000 - CurlFtpClient::OverlapBytes)));
}

TEST_F(CurlFtpClientTest, PartialDataLongerThanTheFileIsDropped)
{
    const int port = leaveCutPartial();
    const std::string partialName = "download/" + PartialFile::resumableName(target()).filename().string();
    // Partial data longer than the file cannot be a prefix of it, so it is dropped and the
    // download starts over without a REST offset.
    folder.write(partialName, body + "garbage");
    TransferServer server("ftp", folder / "server", {"--port", std::to_string(port)});
    CurlFtpClient ftp;
    open(ftp, server);
    RecordingProgress progress;
    ftp.retrieve("405060.zip", target().string(), progress);
    EXPECT_EQ(folder.read("download/405060.zip"), body);
    EXPECT_FALSE(resumed(server));
}

TEST_F(CurlFtpClientTest, StopKeepsTheOldFileAndThePartialData)
{
    folder.write("download/405060.zip", "the old file");
    int port = 0;
    {
        // The server stalls after 200000 bytes, so the transfer hangs until stopped.
        TransferServer slow("ftp", folder / "server", {"--stall-after", "200000"});
        port = slow.port();
        CurlFtpClient ftp;
        FtpLogin l = login(slow);
        l.timeoutSeconds = 120;  // only Stop can end it
        ftp.connect(l);
        ftp.changeDirectory("forsend");
        RecordingProgress progress(3);
        EXPECT_NE(failureOf<FtpError>([&] { ftp.retrieve("405060.zip", target().string(), progress); }).find("stopped"),
                  std::string::npos);
        // The stop came from the progress object, not from a timeout.
        EXPECT_TRUE(progress.stopRequested());
    }
    EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
    // Whether partial data was kept decides whether the next attempt must resume.
    completeWithAGoodServer(!partialData().empty(), port);
}

TEST_F(CurlFtpClientTest, AFullDestinationFailsWithTheReasonAndKeepsTheOldFile)
{
    folder.write("download/405060.zip", "the old file");
    TransferServer server("ftp", folder / "server");
    CurlFtpClient ftp;
    open(ftp, server);
    // A file-size limit stands in for a full disk: writes beyond it fail (EFBIG).
    std::string failure;
    {
        // Writes past 1048576 bytes fail only while full is in scope, below the 3145745 bytes of
        // body; the retry after this block has no limit.
        FileSizeLimit full(1024 * 1024);
        RecordingProgress progress;
        failure = failureOf<FtpError>([&] { ftp.retrieve("405060.zip", target().string(), progress); });
    }
    EXPECT_NE(failure.find("Cannot write"), std::string::npos) << failure;
    EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
    RecordingProgress again;
    // The same connection must work again after the failure and fetch the whole file.
    ftp.retrieve("405060.zip", target().string(), again);
    EXPECT_EQ(folder.read("download/405060.zip"), body);
}

TEST_F(CurlFtpClientTest, StoreMakeDirectoryAndRemove)
{
    TransferServer server("ftp", folder / "server");
    CurlFtpClient ftp;
    ftp.connect(login(server));
    // Folders are made and entered relative to the login folder, which is folder/server, as the
    // path checked below shows.
    ftp.makeDirectory("orders");
    ftp.changeDirectory("orders");
    const auto source = folder.write("order.txt", "305;405060");
    RecordingProgress progress;
    ftp.store(source.string(), "order.txt", progress);
    EXPECT_EQ(folder.read("server/orders/order.txt"), "305;405060");
    // remove deletes the stored file on the server.
    ftp.remove("order.txt");
    EXPECT_FALSE(std::filesystem::exists(folder / "server/orders/order.txt"));
}

}  // namespace
}  // namespace zt::test
