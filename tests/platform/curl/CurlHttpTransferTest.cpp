// The HTTP adapter's downloads against real servers on 127.0.0.1: lighttpd (HEAD, Range,
// 404), tinyproxy with basic authentication, and the scripted HTTP server for the faults
// (a body cut short, a stall, a server that ignores Range). A resumed download must end
// as the server's file, and nothing partial may stand under the final name.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/curl/CurlHttpClient.h"
#include "platform/curl/PartialFile.h"
#include "support/TransferServers.h"
#include "support/RecordingProgress.h"
#include "support/TempFolder.h"
#include "TransferTestHelpers.h"

namespace zt::test {
namespace {

// Fills size bytes with capital letters from (i * 13 + i / 509) % 26, so the content keeps
// changing along the file and bytes taken from the wrong offset show up as a mismatch; for
// example, byte 0 is 'A' and byte 1 is 'N'.
std::string pattern(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>('A' + (i * 13 + i / 509) % 26);
    return data;
}

// Each test gets a fresh temporary folder with the server's file under server/content; writing the
// empty old.txt makes the download folder exist before the first download.
class CurlHttpTransferTest : public ::testing::Test {
protected:
    CurlHttpTransferTest()
    {
        folder.write("server/content/405060.zip", body);
        folder.write("download/old.txt", "");
    }
    // Resume is on, so a download may continue partial data left beside the target; the 3-second
    // time-out keeps the stall case short.
    HttpRequest request(const std::string& url) const
    {
        HttpRequest r;
        r.url = url;
        r.timeoutSeconds = 3;
        r.resume = true;
        return r;
    }
    std::filesystem::path target() const { return folder / "download/405060.zip"; }
    // Reads the resumable file that PartialFile names after the target; an empty result stands
    // both for no partial file and for an empty one.
    std::string partialData() const
    {
        const auto name = PartialFile::resumableName(target());
        return std::filesystem::exists(name) ? folder.read("download/" + name.filename().string()) : "";
    }

    TempFolder folder;
    CurlHttpClient http;
    // 2097157 bytes, more than the 1 MiB file-size limit below, so the first download there must
    // break part way.
    const std::string body = pattern(2 * 1024 * 1024 + 5);
};

TEST_F(CurlHttpTransferTest, LighttpdServesHeadRangeAndNotFound)
{
    Lighttpd server(folder / "server", folder.path());
    EXPECT_EQ(http.contentLength(request(server.url("/content/405060.zip"))), static_cast<std::int64_t>(body.size()));

    // A first download broken by a full disk (a file-size limit stands in for it) leaves
    // partial data; its start is then marked so that a resumed download shows: only the
    // rest is asked for, and the marked start stays.
    {
        // Writes beyond 1 MiB fail inside this block only, which is how the first download ends
        // with "Cannot write" and leaves partial data.
        FileSizeLimit full(1024 * 1024);
        RecordingProgress progress;
        const std::string failure = failureOf<HttpError>(
            [&] { http.download(request(server.url("/content/405060.zip")), target().string(), progress); });
        EXPECT_NE(failure.find("Cannot write"), std::string::npos) << failure;
    }
    std::string partial = partialData();
    ASSERT_GE(partial.size(), 1000u);
    // Overwriting the first six bytes tells a resumed download apart from a fresh one: a fresh
    // download would bring back the body's own first bytes.
    partial.replace(0, 6, "RESUME");
    folder.write("download/" + PartialFile::resumableName(target()).filename().string(), partial);
    RecordingProgress progress;
    http.download(request(server.url("/content/405060.zip")), target().string(), progress);
    // The result must be the marked partial data followed by the rest of the body, and the gauge
    // must end at the full size, counting the bytes already held.
    EXPECT_EQ(folder.read("download/405060.zip"), partial + body.substr(partial.size()));
    EXPECT_EQ(progress.positions().back(), static_cast<std::int64_t>(body.size()));
    EXPECT_TRUE(partialData().empty());

    // A 404 must leave the file under the final name untouched and must create no partial file for
    // the missing name.
    folder.write("download/405060.zip", "the old file");
    const std::string failure =
        failureOf<HttpError>([&] { http.download(request(server.url("/content/999999.zip")), target().string(), progress); });
    EXPECT_NE(failure.find("HTTP 404"), std::string::npos) << failure;
    EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
    EXPECT_FALSE(std::filesystem::exists(PartialFile::resumableName(folder / "download/999999.zip")));
}

TEST_F(CurlHttpTransferTest, ThroughTinyproxyWithBasicAuthentication)
{
    Lighttpd server(folder / "server", folder.path());
    // The proxy accepts only the user branch with the password s3cret.
    Tinyproxy proxy("branch", "s3cret", folder.path());
    HttpRequest viaProxy = request(server.url("/content/405060.zip"));
    viaProxy.proxy = {true, "127.0.0.1", std::to_string(proxy.port()), "branch", "s3cret"};
    RecordingProgress progress;
    http.download(viaProxy, target().string(), progress);
    EXPECT_EQ(folder.read("download/405060.zip"), body);

    viaProxy.proxy.password = "wrong";
    folder.write("download/405060.zip", "the old file");
    const std::string failure = failureOf<HttpError>([&] { http.download(viaProxy, target().string(), progress); });
    // "HTTP 4" matches any 4xx status, so the test does not depend on which refusal the proxy
    // sends for the wrong password.
    EXPECT_NE(failure.find("HTTP 4"), std::string::npos) << failure;
    EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
}

struct HttpFault {
    const char* name;
    std::vector<std::string> options;
    const char* reason;
};

class CurlHttpFault : public CurlHttpTransferTest, public ::testing::WithParamInterface<HttpFault> {};

TEST_P(CurlHttpFault, KeepsTheOldFileAndTheNextDownloadCompletesIt)
{
    folder.write("download/405060.zip", "the old file");
    // The port is kept outside the block because the faulty server stops at the end of the block;
    // the good server then takes the same port, so the URL matches the failed one.
    int port = 0;
    {
        TransferServer faulty("http", folder / "server", GetParam().options);
        port = faulty.port();
        RecordingProgress progress;
        const std::string url = faulty.url("/content/405060.zip");
        const std::string failure = failureOf<HttpError>([&] { http.download(request(url), target().string(), progress); });
        EXPECT_NE(failure.find(url), std::string::npos) << failure;
        EXPECT_NE(failure.find(GetParam().reason), std::string::npos) << failure;
        EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
    }
    const std::string partial = partialData();
    ASSERT_FALSE(partial.empty());
    // Whatever was kept must be an exact prefix of the server's file, never data from the wrong
    // place.
    EXPECT_EQ(partial, body.substr(0, partial.size()));

    // The next download from the same server continues the partial data.
    TransferServer good("http", folder / "server", {"--port", std::to_string(port)});
    RecordingProgress progress;
    http.download(request(good.url("/content/405060.zip")), target().string(), progress);
    EXPECT_EQ(folder.read("download/405060.zip"), body);
    const auto requests = good.received();
    ASSERT_EQ(requests.size(), 1u);
    // Only one request may reach the good server: a GET asking for the bytes after the partial
    // data. For example, 700000 kept bytes give "Range=bytes=700000-".
    EXPECT_EQ(requests[0], "GET /content/405060.zip Range=bytes=" + std::to_string(partial.size()) + "-");
}

// The cut case expects curl's "transfer closed" text; the stall case stops sending after 300000
// bytes and must fail as "too slow" within the 3-second time-out.
INSTANTIATE_TEST_SUITE_P(Cases, CurlHttpFault,
                         ::testing::Values(HttpFault{"BodyCutShort", {"--cut-after", "700000"}, "transfer closed"},
                                           HttpFault{"ServerStalls", {"--stall-after", "300000"}, "too slow"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlHttpTransferTest, AServerIgnoringRangeSendsTheWholeFileWhichReplacesThePartialData)
{
    // Ten X bytes stand as partial data; since the server ignores Range, the whole answer must
    // replace them rather than follow them.
    folder.write("download/" + PartialFile::resumableName(target()).filename().string(), "XXXXXXXXXX");
    TransferServer server("http", folder / "server", {"--no-resume"});
    RecordingProgress progress;
    http.download(request(server.url("/content/405060.zip")), target().string(), progress);
    EXPECT_EQ(folder.read("download/405060.zip"), body);
}

TEST_F(CurlHttpTransferTest, PartialDataAsLongAsTheFileStartsOver)
{
    // Partial data longer than the server's file cannot be a prefix of it, so the download must
    // start from zero and end exactly as the body.
    folder.write("download/" + PartialFile::resumableName(target()).filename().string(), std::string(body.size() + 10, 'X'));
    TransferServer server("http", folder / "server");
    RecordingProgress progress;
    http.download(request(server.url("/content/405060.zip")), target().string(), progress);
    EXPECT_EQ(folder.read("download/405060.zip"), body);
}

TEST_F(CurlHttpTransferTest, StopKeepsTheOldFile)
{
    folder.write("download/405060.zip", "the old file");
    TransferServer slow("http", folder / "server", {"--stall-after", "100000"});
    HttpRequest r = request(slow.url("/content/405060.zip"));
    r.timeoutSeconds = 120;  // only Stop can end it
    // Stop must fail the download with "stopped" and leave the old file under the final name.
    RecordingProgress progress(3);
    EXPECT_NE(failureOf<HttpError>([&] { http.download(r, target().string(), progress); }).find("stopped"), std::string::npos);
    EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
}

}  // namespace
}  // namespace zt::test
