// Fast download against real servers on 127.0.0.1: the program files land under their
// local names; any file that cannot be fetched keeps its old version and is reported to
// the caller; a failing size request stops the work and keeps the window open.

#include <gtest/gtest.h>

#include "content/ContentFixture.h"
#include "content/RecordingMonitor.h"
#include "content/core/DownloadList.h"
#include "content/core/FastDownload.h"
#include "platform/curl/CurlFtpClient.h"
#include "platform/curl/CurlHttpClient.h"
#include "support/TransferServers.h"

namespace zt::test {
namespace {

class FastDownloadTest : public ::testing::Test, protected ContentFixture {
protected:
    FastDownloadTest()
    {
        // The remote files carry an .ex extension under ZarvelIK; the old local archiver is there
        // to show whether it was overwritten.
        folder.write("site/ZarvelIK/Plugins/7z.ex", std::string(150000, '7'));
        folder.write("site/ZarvelIK/Updater.ex", std::string(250000, 'u'));
        folder.write("Plugins/7z.exe", "the old archiver");
    }
    // Each run clears the log and builds a fresh FastDownload with a factory that makes a new
    // CurlFtpClient on each call, the real HTTP client and the site URL, plus a new monitor.
    FastDownloadOutcome run(const std::string& site, const FastDownloadRequest& request)
    {
        log.clear();
        FastDownload download(context, log, [] { return std::unique_ptr<FtpClient>(new CurlFtpClient); }, &http,
                              site);
        RecordingMonitor monitor;
        return download.run(request, monitor);
    }
    // The two files pair up by index: remote names with backslashes under ZarvelIK, local names
    // relative to the program folder.
    static FastDownloadRequest programFiles()
    {
        FastDownloadRequest request;
        request.needFiles = {"ZarvelIK\\Plugins\\7z.ex", "ZarvelIK\\Updater.ex"};
        request.saveAs = {"Plugins/7z.exe", "Updater.exe"};
        return request;
    }

    CurlHttpClient http;
    RecordingLogSink log;
};

TEST_F(FastDownloadTest, HttpFetchesEveryFileFromTheDownloadSite)
{
    TransferServer site("http", folder / "site");
    FastDownloadRequest request = programFiles();
    // For HTTP the request host is not used; the site URL decides where the files come from.
    request.host = "ignored.invalid";
    const auto outcome = run(site.url(""), request);
    EXPECT_FALSE(outcome.failed);
    EXPECT_FALSE(outcome.keepOpen);
    EXPECT_EQ(folder.read("Plugins/7z.exe"), std::string(150000, '7'));
    EXPECT_EQ(folder.read("Updater.exe"), std::string(250000, 'u'));
    const std::string host = "127.0.0.1:" + std::to_string(site.port());
    // The first line names host:port taken from the site URL, and the last one is the ready line.
    EXPECT_EQ(log.lines().front(), "Подключение через HTTP к " + host + "...");
    EXPECT_EQ(log.lines().back(), "Готово");
    // The event text names the remote file with its backslashes.
    EXPECT_EQ(events.texts().front(), "Успешно получил файл ZarvelIK\\Plugins\\7z.ex с " + host);
}

TEST_F(FastDownloadTest, AFileCutShortIsAFailureAndKeepsTheOldFile)
{
    // The server cuts every body after 100000 bytes, which is shorter than both files (150000 and
    // 250000).
    TransferServer site("http", folder / "site", {"--cut-after", "100000"});
    const auto outcome = run(site.url(""), programFiles());
    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(outcome.keepOpen);
    // A cut file never replaces the old one, and a file that had no old version is not created at
    // all.
    EXPECT_EQ(folder.read("Plugins/7z.exe"), "the old archiver");
    EXPECT_FALSE(std::filesystem::exists(folder / "Updater.exe"));
    EXPECT_TRUE(log.contains("   Не удалось скачать Plugins/7z.exe"));
    EXPECT_TRUE(log.contains("   Не удалось скачать Updater.exe")) << "the work goes on with the next file";
}

// An update site that moved answers with a page pointing to the new place: the archive
// comes from there, the page never becomes the archive; a move to an address that is not
// http or https fails and keeps the old archive.
TEST_F(FastDownloadTest, AMovedSiteGivesTheArchiveNeverItsPage)
{
    const std::string archive(200000, 'z');
    folder.write("site/ZarvelIK/ZarvelIK.zip", archive);
    folder.write("ZarvelIK.zip", "the old archive");
    TransferServer site("http", folder / "site");
    FastDownloadRequest request;
    request.needFiles = {"ZarvelIK\\ZarvelIK.zip"};
    request.saveAs = {"ZarvelIK.zip"};
    {
        // The moved server answers with a redirect to the real archive; the archive, not the
        // redirect page, ends up in the file.
        TransferServer moved("http", folder / "site", {"--redirect-to", site.url("/ZarvelIK/ZarvelIK.zip")});
        EXPECT_FALSE(run(moved.url(""), request).failed);
        EXPECT_EQ(folder.read("ZarvelIK.zip"), archive);
    }
    // The old archive is put back before the second case.
    folder.write("ZarvelIK.zip", "the old archive");
    TransferServer elsewhere("http", folder / "site", {"--redirect-to", "ftp://127.0.0.1:1/ZarvelIK.zip"});
    EXPECT_TRUE(run(elsewhere.url(""), request).failed);
    EXPECT_EQ(folder.read("ZarvelIK.zip"), "the old archive");
}

TEST_F(FastDownloadTest, WithoutAnHttpClientTheWorkFailsWithALine)
{
    log.clear();
    // No HTTP client is passed: the run fails, the error line is logged, and the event names
    // host:port from the site URL.
    FastDownload download(context, log, [] { return std::unique_ptr<FtpClient>(new CurlFtpClient); }, nullptr,
                          "http://127.0.0.1:1");
    RecordingMonitor monitor;
    const auto outcome = download.run(programFiles(), monitor);
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(log.contains("Произошла ошибка при скачивании файла: ")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(events.texts().back(), "Не смог подключится к HTTP по адресу: 127.0.0.1:1");
    EXPECT_EQ(folder.read("Plugins/7z.exe"), "the old archiver");
}

TEST_F(FastDownloadTest, AFailingSizeRequestStopsTheWorkAndKeepsTheWindowOpen)
{
    TransferServer site("http", folder / "site");
    FastDownloadRequest request = programFiles();
    // Only the first remote file is missing; its size request fails, which stops the whole run.
    request.needFiles[0] = "ZarvelIK\\Plugins\\missing.ex";
    const auto outcome = run(site.url(""), request);
    EXPECT_TRUE(outcome.failed);
    // keepOpen is set only for this failure; the cut-file case above leaves it false.
    EXPECT_TRUE(outcome.keepOpen);
    EXPECT_EQ(folder.read("Plugins/7z.exe"), "the old archiver");
    EXPECT_TRUE(log.contains("   Произошла ошибка при определении размера файла Plugins/7z.exe:"));
    // The second file is never tried after the size failure.
    EXPECT_FALSE(std::filesystem::exists(folder / "Updater.exe"));
}

TEST_F(FastDownloadTest, FtpWithTheBranchUserAndAMissingFileReportedAsFailure)
{
    // An FTP server for user Filial with an empty password serves the same site folder.
    TransferServer ftp("ftp", folder / "site", {}, "Filial", "");
    FastDownloadRequest request = programFiles();
    request.protocol = "FTP";
    request.host = "127.0.0.1";
    request.port = std::to_string(ftp.port());
    // The client changes to this folder first, so the file names below are relative to it and use
    // forward slashes.
    request.folder = "ZarvelIK";
    request.needFiles = {"Plugins/7z.ex", "Missing.ex"};
    request.saveAs = {"Plugins/7z.exe", "Missing.exe"};
    // With FTP chosen, the site URL is not used.
    const auto outcome = run("http://unused.invalid", request);
    EXPECT_TRUE(outcome.failed);
    // The first file still arrives even though the missing second one makes the whole run count as
    // failed.
    EXPECT_EQ(folder.read("Plugins/7z.exe"), std::string(150000, '7'));
    EXPECT_TRUE(log.contains("Переходим на каталог ZarvelIK..."));
    EXPECT_TRUE(log.contains("   Файл не найден на сервере."));
    EXPECT_EQ(events.texts().front(), "Успешно скачал по FTP Файл Plugins/7z.ex с 127.0.0.1");
}

TEST_F(FastDownloadTest, RefusalsAndEdges)
{
    TransferServer site("http", folder / "site");
    struct Case {
        const char* name;
        std::vector<std::string> needFiles, saveAs;
        std::string protocol, port;
        bool failed;
        const char* line;
    };
    // An empty list succeeds with the ready line; a local name climbing out with "../" is refused;
    // an FTP port from freePort has no server and gives the connection failure line.
    const std::vector<Case> cases = {
        {"empty list", {}, {}, "", "", false, "Готово"},
        {"a local name outside the program folder", {"ZarvelIK\\Updater.ex"}, {"../Updater.exe"}, "", "", true,
         "   Недопустимое имя файла: ../Updater.exe (файл должен лежать в папке программы)."},
        {"an FTP server that does not answer", {"x"}, {"x"}, "FTP", std::to_string(ServerProcess::freePort()), true,
         "Не удалось подключится. Проверьте правильность параметров, а так же подключение к Интернет. Возможно "
         "сервер не работает."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FastDownloadRequest request;
        request.needFiles = c.needFiles;
        request.saveAs = c.saveAs;
        request.protocol = c.protocol;
        request.host = "127.0.0.1";
        request.port = c.port;
        EXPECT_EQ(run(site.url(""), request).failed, c.failed);
        EXPECT_TRUE(log.contains(c.line));
        // No case writes Updater.exe into the parent of the program folder.
        EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "Updater.exe"));
    }
}

TEST(DownloadListTest, ProductCodesReplaceTheListAndReachTheWindow)
{
    DownloadList list;
    list.add("111111");
    std::vector<bool> calls;
    list.attach([&](bool start) { calls.push_back(start); });
    // The previous entry is dropped; codes are trimmed and empty ones skipped, and .zip is
    // appended unless the name already ends in it in any case: " 405061.ZIP " becomes
    // "405061.ZIP".
    list.replaceWithProducts({"405060", " 405061.ZIP ", "", "ECO01-03"}, true);
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"405060.zip", "405061.ZIP", "ECO01-03.zip"}));
    // The attached listener is called once, with the start flag passed to replaceWithProducts.
    EXPECT_EQ(calls, std::vector<bool>{true});
}

}  // namespace
}  // namespace zt::test
