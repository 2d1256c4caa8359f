// The adapters against servers that lie: redirects, lengths that do not match the body,
// partial answers that do not continue the partial data, files that changed or came from
// another server, SIZE replies that do not match the data. Whatever the answer, the final
// name holds either the old file or exactly the server's file, a refused answer fails
// naming the reason, and the next run against an honest server on the same address
// completes the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/curl/CurlFtpClient.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/curl/PartialFile.h"
#include "support/RecordingProgress.h"
#include "support/TempFolder.h"
#include "TransferTestHelpers.h"
#include "support/TransferServers.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

std::string pattern(std::size_t size, char first)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(first + (i * 11 + i / 317) % 26);
    return data;
}

std::vector<std::string> withPort(std::vector<std::string> options, int port)
{
    options.push_back("--port");
    options.push_back(std::to_string(port));
    return options;
}

// Compares file contents without printing megabytes on a mismatch.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t first = 0;
    while (first < actual.size() && first < expected.size() && actual[first] == expected[first])
        ++first;
    auto result = ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                                << ", first difference at byte " << first;
    if (actual.size() < 100)
        result << ": \"" << actual << "\"";
    return result;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// What stands in the download folder before the lying answer.
enum class Before { Nothing, HalfOfTheFile, WholeFileAsPartial, HalfThenFileChanged };

// One lying answer: the server's options, what it meets, and either the reason the
// download must fail with or nothing when the download must end with the right file.
struct Lie {
    const char* name;
    Before before;
    std::function<std::vector<std::string>(int port)> options;
    const char* failure;
};

std::function<std::vector<std::string>(int)> plain(std::vector<std::string> options)
{
    return [options](int) { return options; };
}

class LyingServerTest : public ::testing::TestWithParam<Lie> {
protected:
    LyingServerTest(const char* kind, std::string serverFile) : kind_(kind), serverFile_(std::move(serverFile))
    {
        folder.write("download/old.txt", "");
    }

    // One download as the modules do it against the server on port; the failure or "no failure".
    virtual std::string fetch(int port) = 0;
    // Partial data left by an honest server on a free port, cut short; returns the port.
    virtual int leaveHalf() = 0;

    // The lie against what it meets, then an honest server on the same address.
    void runLie(const Lie& lie)
    {
        int port = ServerProcess::freePort();
        if (lie.before != Before::Nothing)
            port = leaveHalf();
        if (lie.before == Before::WholeFileAsPartial)
            completePartialData();
        if (lie.before == Before::HalfThenFileChanged)
            changeTheFile(serverFile_);
        {
            TransferServer liar(kind_, folder / "server", withPort(lie.options(port), port));
            const std::string failure = fetch(port);
            if (lie.failure) {
                EXPECT_NE(failure.find(lie.failure), std::string::npos) << failure;
                EXPECT_TRUE(sameBytes(folder.read("download/405060.zip"), "the old file"));
            } else {
                EXPECT_EQ(failure, "no failure");
                EXPECT_TRUE(sameBytes(folder.read("download/405060.zip"), current));
            }
            expectOldOrRight();
        }
        TransferServer honest(kind_, folder / "server", withPort({}, port));
        EXPECT_EQ(fetch(port), "no failure");
        EXPECT_TRUE(sameBytes(folder.read("download/405060.zip"), current));
    }

    fs::path target() const { return folder / "download/405060.zip"; }
    // The server's file changes: same size, new content, a later time.
    void changeTheFile(const std::string& serverFile)
    {
        current = pattern(current.size(), 'a');
        const fs::path path = folder.write(serverFile, current);
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(10));
    }
    void completePartialData()
    {
        const fs::path partial = PartialFile::resumableName(target());
        ASSERT_TRUE(fs::exists(partial));
        const std::string data = folder.read("download/" + partial.filename().string());
        folder.write("download/" + partial.filename().string(), data + current.substr(data.size()));
    }
    void expectOldOrRight() const
    {
        const std::string now = folder.read("download/405060.zip");
        EXPECT_TRUE(now == "the old file" || now == current) << "a wrong file under the final name";
    }

    TempFolder folder;
    std::string current;

private:
    const char* kind_;
    std::string serverFile_;
};

// ---------------------------------------------------------------- HTTP

class LyingHttpServer : public LyingServerTest {
protected:
    LyingHttpServer() : LyingServerTest("http", "server/content/405060.zip")
    {
        current = pattern(2 * 1024 * 1024 + 5, 'A');
        folder.write("server/content/405060.zip", current);
        folder.write("download/405060.zip", "the old file");
    }
    // As the modules download: HEAD for the length, then GET.
    std::string fetch(int port) override
    {
        HttpRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(port) + "/content/405060.zip";
        request.timeoutSeconds = 5;
        request.resume = true;
        return failureOf([&] {
            request.announcedLength = http.contentLength(request);
            RecordingProgress progress;
            http.download(request, target().string(), progress);
        });
    }
    // Partial data left by an honest server on a free port, cut after 700000 bytes.
    int leaveHalf() override
    {
        TransferServer cut("http", folder / "server", {"--cut-after", "700000"});
        EXPECT_NE(fetch(cut.port()), "no failure");
        return cut.port();
    }

    CurlHttpClient http;
};

TEST_P(LyingHttpServer, NeverCommitsAWrongFileAndTheNextHonestRunCompletesIt) { runLie(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Answers, LyingHttpServer,
    ::testing::Values(
        Lie{"RedirectToFtp", Before::Nothing, plain({"--redirect-to", "ftp://127.0.0.1:1/405060.zip"}),
            "redirected to ftp://127.0.0.1:1/405060.zip"},
        Lie{"RedirectToItself", Before::Nothing,
            [](int port) {
                return std::vector<std::string>{"--redirect-to",
                                                "http://127.0.0.1:" + std::to_string(port) + "/content/405060.zip"};
            },
            "redirected to http://127.0.0.1:"},
        Lie{"BodyShorterThanHeadAnnounced", Before::Nothing, plain({"--get-length-delta", "-1000"}),
            "announced 2097157 bytes"},
        Lie{"NoLengthAndCutShort", Before::Nothing, plain({"--no-length", "--cut-after", "900000"}),
            "received 900000 of 2097157 bytes"},
        Lie{"NoLengthButComplete", Before::Nothing, plain({"--no-length"}), nullptr},
        Lie{"RangeStartsElsewhere", Before::HalfOfTheFile, plain({"--range-start-delta", "10"}), nullptr},
        Lie{"RangeOfAnotherTotal", Before::HalfOfTheFile, plain({"--range-total-delta", "7"}), nullptr},
        Lie{"RangeWithoutBytes", Before::HalfOfTheFile, plain({"--range-star"}), nullptr},
        Lie{"RangeOnAWholeAnswer", Before::HalfOfTheFile, plain({"--range-on-200"}), nullptr},
        Lie{"ChangedFileHonouringIfRange", Before::HalfThenFileChanged, plain({}), nullptr},
        Lie{"ChangedFileIgnoringIfRange", Before::HalfThenFileChanged, plain({"--ignore-if-range"}), nullptr},
        Lie{"RangeIgnoredWithThePartialComplete", Before::WholeFileAsPartial, plain({"--no-resume"}), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LyingHttpServer, RedirectsAreFollowedAndTheFinalAnswerIsCheckedByTheSameRules)
{
    TransferServer honest("http", folder / "server");
    TransferServer mover("http", folder / "server", {"--redirect-to", honest.url("/content/405060.zip")});
    EXPECT_EQ(fetch(mover.port()), "no failure");
    EXPECT_TRUE(sameBytes(folder.read("download/405060.zip"), current));

    folder.write("download/405060.zip", "the old file");
    TransferServer shortBody("http", folder / "server", {"--get-length-delta", "-1000"});
    TransferServer toShort("http", folder / "server", {"--redirect-to", shortBody.url("/content/405060.zip")});
    EXPECT_NE(fetch(toShort.port()).find("announced"), std::string::npos);
    EXPECT_EQ(folder.read("download/405060.zip"), "the old file");
}

TEST_F(LyingHttpServer, PartialDataOfAnotherServerIsNotContinued)
{
    leaveHalf();
    changeTheFile("server/content/405060.zip");
    TransferServer other("http", folder / "server");
    EXPECT_EQ(fetch(other.port()), "no failure");
    EXPECT_TRUE(sameBytes(folder.read("download/405060.zip"), current));
    EXPECT_TRUE(hasLine(other.received(), "GET /content/405060.zip Range="));
}

// ---------------------------------------------------------------- FTP

class LyingFtpServer : public LyingServerTest {
protected:
    LyingFtpServer() : LyingServerTest("ftp", "server/forsend/405060.zip")
    {
        current = pattern(3 * 1024 * 1024 + 17, 'a');
        folder.write("server/forsend/405060.zip", current);
        folder.write("download/405060.zip", "the old file");
    }
    // As the modules download: SIZE, then RETR.
    std::string fetch(int port) override { return fetchFrom(port, "forsend"); }
    std::string fetchFrom(int port, const std::string& directory)
    {
        return failureOf([&] {
            CurlFtpClient ftp;
            FtpLogin login;
            login.host = "127.0.0.1";
            login.port = port;
            login.user = "Filial";
            login.passive = true;
            login.timeoutSeconds = 5;
            ftp.connect(login);
            ftp.changeDirectory(directory);
            RecordingProgress progress;
            if (ftp.size("405060.zip") < 1)
                throw FtpError("not found");
            ftp.retrieve("405060.zip", target().string(), progress);
        });
    }
    int leaveHalf() override
    {
        TransferServer cut("ftp", folder / "server", {"--cut-after", "1000000"});
        EXPECT_NE(fetch(cut.port()), "no failure");
        return cut.port();
    }
};

TEST_P(LyingFtpServer, NeverCommitsAWrongFileAndTheNextHonestRunCompletesIt) { runLie(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Answers, LyingFtpServer,
    ::testing::Values(Lie{"SizeSmallerThanTheData", Before::Nothing, plain({"--size-delta", "-1000"}),
                          "more than the 3144745 bytes"},
                      Lie{"MoreDataThanTheFile", Before::Nothing, plain({"--extra-bytes", "100"}),
                          "more than the 3145745 bytes"},
                      Lie{"SizeLargerThanTheData", Before::Nothing, plain({"--size-delta", "1000"}),
                          "3145745 of 3146745 bytes"},
                      Lie{"RestAcceptedButIgnored", Before::HalfOfTheFile, plain({"--rest-ignored"}), nullptr},
                      Lie{"ChangedFile", Before::HalfThenFileChanged, plain({}), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LyingFtpServer, PartialDataOfAnotherServerOrFolderIsNotContinued)
{
    leaveHalf();
    changeTheFile("server/forsend/405060.zip");
    {
        TransferServer other("ftp", folder / "server");
        EXPECT_EQ(fetch(other.port()), "no failure");
        EXPECT_TRUE(sameBytes(folder.read("download/405060.zip"), current));
        const auto lines = other.received();
        EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("REST ", 0) == 0 && l != "REST 0"; }));
    }
    // The same server, another folder holding a file of that name.
    const int port = leaveHalf();
    current = pattern(current.size(), 'k');
    folder.write("server/elsewhere/405060.zip", current);
    TransferServer same("ftp", folder / "server", withPort({}, port));
    EXPECT_EQ(fetchFrom(port, "elsewhere"), "no failure");
    EXPECT_TRUE(sameBytes(folder.read("download/405060.zip"), current));
}

}  // namespace
}  // namespace zt::test
