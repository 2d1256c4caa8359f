// Stop ends every wait of the adapters, not only a body that stalls: the FTP greeting,
// the replies to SIZE and MDTM, an HTTP server that never answers a HEAD or a GET. The
// time-outs are long, so only Stop can end these waits.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "platform/Progress.h"
#include "platform/curl/CurlFtpClient.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/curl/PartialFile.h"
#include "support/TempFolder.h"
#include "TransferTestHelpers.h"
#include "support/TransferServers.h"

namespace zt::test {
namespace {

// Once armed, asks for Stop after it has been asked a few times, so the wait has begun.
class StopWhileWaiting : public Progress {
public:
    explicit StopWhileWaiting(bool armed = true) : armed_(armed) {}
    void arm() { armed_ = true; }
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}
    bool stopRequested() const override { return armed_ && ++asked_ > 2; }

private:
    std::atomic<bool> armed_;
    mutable std::atomic<int> asked_ = 0;
};

class CurlStopTest : public ::testing::Test {
protected:
    CurlStopTest()
    {
        folder.write("server/forsend/405060.zip", std::string(2 * 1024 * 1024, 'z'));
        folder.write("download/405060.zip", "the old file");
    }
    FtpLogin login(int port)
    {
        FtpLogin l;
        l.host = "127.0.0.1";
        l.port = port;
        l.user = "Filial";
        l.passive = true;
        l.timeoutSeconds = 600;
        l.stop = &stop;
        return l;
    }
    HttpRequest request(const TransferServer& server)
    {
        HttpRequest r;
        r.url = server.url("/forsend/405060.zip");
        r.timeoutSeconds = 600;
        r.resume = true;
        r.stop = &stop;
        return r;
    }
    std::string target() const { return (folder / "download/405060.zip").string(); }

    TempFolder folder;
    StopWhileWaiting stop{false};
};

TEST_F(CurlStopTest, FtpGreetingThatNeverComes)
{
    TransferServer mute("ftp", folder / "server", {"--stall-banner"});
    CurlFtpClient ftp;
    stop.arm();
    EXPECT_NE(failureOf([&] { ftp.connect(login(mute.port())); }).find("stopped"), std::string::npos);
}

TEST_F(CurlStopTest, FtpModificationTimeReplyThatNeverComesDuringARetrieve)
{
    TransferServer mute("ftp", folder / "server", {"--stall-command", "MDTM"});
    CurlFtpClient ftp;
    FtpLogin l = login(mute.port());
    l.stop = nullptr;  // Stop comes from the progress of the transfer
    ftp.connect(l);
    ftp.changeDirectory("forsend");
    StopWhileWaiting progress;
    EXPECT_NE(failureOf([&] { ftp.retrieve("405060.zip", target(), progress); }).find("stopped"), std::string::npos);
    EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
}

TEST_F(CurlStopTest, FtpSizeReplyThatNeverComesWithTheSessionsStop)
{
    TransferServer mute("ftp", folder / "server", {"--stall-command", "SIZE"});
    CurlFtpClient ftp;
    FtpLogin l = login(mute.port());
    ftp.connect(l);
    ftp.changeDirectory("forsend");
    stop.arm();
    EXPECT_NE(failureOf([&] { ftp.size("405060.zip"); }).find("stopped"), std::string::npos);
}

TEST_F(CurlStopTest, HttpServerThatNeverAnswers)
{
    TransferServer mute("http", folder / "server", {"--stall-headers"});
    CurlHttpClient http;
    stop.arm();
    EXPECT_NE(failureOf([&] { http.contentLength(request(mute)); }).find("stopped"), std::string::npos);
    StopWhileWaiting progress;
    HttpRequest get = request(mute);
    get.stop = nullptr;
    EXPECT_NE(failureOf([&] { http.download(get, target(), progress); }).find("stopped"), std::string::npos);
    EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
}

}  // namespace
}  // namespace zt::test
