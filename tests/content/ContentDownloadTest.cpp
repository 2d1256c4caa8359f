// The content download against real servers on 127.0.0.1 (pyftpdlib, the scripted HTTP
// server) and a mounted folder: the three protocols, the skip rules, the faults of a slow
// link and Stop. After every failure the final names hold the old files, the failure is
// shown, and the next run completes the file.

#include <gtest/gtest.h>

#include <algorithm>

#include "content/ContentFixture.h"
#include "content/RecordingMonitor.h"
#include "config/core/TranslatedError.h"
#include "config/core/ShareMounts.h"
#include "content/core/ContentDownload.h"
#include "platform/MountTable.h"
#include "platform/curl/CurlFtpClient.h"
#include "platform/curl/CurlHttpClient.h"
#include "support/TransferServers.h"

namespace zt::test {
namespace {

// Builds a fake product: "PK", then the code, padded to size with one letter derived from the
// code's last digit. For example, 405060 pads with 'a' + (48 % 26) = 'a' + 22 = 'w'. Codes with
// different last digits therefore differ in content, and a size below the prefix length truncates
// it.
std::string product(const std::string& code, std::size_t size = 300000)
{
    std::string data = "PK" + code;
    data.resize(size, static_cast<char>('a' + code.back() % 26));
    return data;
}

// Matches by prefix, so lines that end in a variable address or reason can be found by their
// start.
bool hasLine(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class ContentDownloadTest : public ::testing::Test, protected ContentFixture {
protected:
    // 405060 is on both the FTP and web servers, 405061 only on the share, and 405062 only on the
    // web, so server order decides who delivers each file. The first content folder holds only
    // .keep, so it starts with no products.
    ContentDownloadTest()
    {
        folder.write("ftp/forsend/405060.zip", product("405060"));
        folder.write("ftp/forsend/405063.zip", product("405063"));
        folder.write("share/405061.ZIP", product("405061"));
        folder.write("web/content/405062.zip", product("405062"));
        folder.write("web/content/405060.zip", product("405060"));
        folder.write("first/.keep", "");
        settings.contentFolders = {(folder / "first").string()};
        request.downloadFolder = (folder / "download").string();
    }

    // A Local origin marks a server of the local base, whose successes the first test shows are
    // not sent to the event log.
    ContentServer ftpServer(int port, const std::string& origin = "Remote") const
    {
        ContentServer s;
        s.name = "FTP";
        s.address = "127.0.0.1";
        s.port = std::to_string(port);
        s.login = "Filial";
        s.folder = "forsend";
        s.protocol = "FTP";
        s.origin = origin;
        s.checked = true;
        return s;
    }
    // A NetBIOS server is read straight from a folder path; no address or port is set.
    ContentServer shareServer(const std::string& origin = "Local") const
    {
        ContentServer s;
        s.name = "Share";
        s.folder = (folder / "share").string();
        s.protocol = "NetBIOS";
        s.origin = origin;
        s.checked = true;
        return s;
    }
    ContentServer httpServer(int port) const
    {
        ContentServer s;
        s.name = "Web";
        s.address = "127.0.0.1";
        s.port = std::to_string(port);
        s.folder = "content";
        s.protocol = "HTTP";
        s.origin = "Remote";
        s.checked = true;
        return s;
    }
    // Clears the log so each run's lines stand alone; events and sounds are not cleared. Each run
    // builds a new ContentDownload, with a factory that makes CurlFtpClient instances and the
    // shared HTTP client.
    DownloadOutcome run(RecordingMonitor& monitor)
    {
        log.clear();
        ContentDownload download(context, log, [] { return std::unique_ptr<FtpClient>(new CurlFtpClient); }, &http);
        return download.run(request, monitor);
    }
    std::string downloaded(const std::string& name) const { return folder.read("download/" + name); }

    CurlHttpClient http;
    RecordingLogSink log;
    DownloadRequest request;
};

TEST_F(ContentDownloadTest, EachFileComesFromTheFirstServerThatHasItAndTheListIsHandedOver)
{
    TransferServer ftp("ftp", folder / "ftp");
    TransferServer web("http", folder / "web");
    request.files = {"405060.zip", "405061.zip", "405062.zip"};
    // 405060 comes from FTP. 405061 is missing on FTP and comes from the share. 405062 is missing
    // on FTP and the share and comes from HTTP. 405060 is also on the web server but is never
    // requested there.
    request.servers = {ftpServer(ftp.port()), shareServer(), httpServer(web.port())};
    request.autoDistribute = true;
    RecordingMonitor monitor;
    const DownloadOutcome outcome = run(monitor);

    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.fetched, 3);
    EXPECT_TRUE(outcome.distribute);
    for (const char* code : {"405060", "405061", "405062"})
        EXPECT_EQ(downloaded(std::string(code) + ".zip"), product(code));
    const auto webRequests = web.received();
    // An empty Range= shows that neither request asked for a byte range.
    EXPECT_EQ(webRequests, (std::vector<std::string>{"HEAD /content/405062.zip Range=", "GET /content/405062.zip Range="}))
        << "a file fetched from an earlier server is not asked for again";
    const auto lines = log.lines();
    for (const char* line : {"Подключение через FTP к 127.0.0.1...", "Переходим на каталог forsend...",
                             "Начинаем скачивать файлы:", "   Скачиваем 405060.zip", "   Файл не найден на сервере.",
                             "Подключение к " , "Подключение через HTTP к 127.0.0.1...", "Готово"})
        EXPECT_TRUE(hasLine(lines, line)) << line;
    // The share is a server of the local base: its successes are not sent to the event log.
    EXPECT_EQ(events.texts(), (std::vector<std::string>{"Успешно скачал по FTP Файл 405060.zip с 127.0.0.1",
                                                        "Успешно скачал по HTTP Файл 405062.zip с 127.0.0.1"}));
    EXPECT_EQ(soundsPlayed(), (std::vector<int>{7, 6, 6, 6, 3}));
    EXPECT_EQ(monitor.listMaximum(), 2);
}

TEST_F(ContentDownloadTest, SkipRules)
{
    TransferServer ftp("ftp", folder / "ftp");
    struct Case {
        const char* name;
        std::vector<std::string> files;
        bool checkFirstContent;
        std::vector<std::string> prepare;  // files put in place first ("dir/name")
        std::vector<std::string> expectLines;
        int expectFetched;
    };
    // Only the first content folder counts for skipping, and only when checkFirstContent is on. A
    // copy already in the download folder is fetched again, and names with a directory part are
    // refused before any server is asked.
    const std::vector<Case> cases = {
        {"present in the download folder: fetched again", {"405060.zip"}, false, {"download/405060.zip"},
         {"   Скачиваем 405060.zip"}, 1},
        {"in the first content folder: skipped", {"405060.zip"}, true, {"first/405060.zip"},
         {"   Пропускаем 405060.zip, поскольку он есть в контенте."}, 0},
        {"in the first content folder under another case: skipped", {"405060.zip"}, true, {"first/405060.ZIP"},
         {"   Пропускаем 405060.zip, поскольку он есть в контенте."}, 0},
        {"first content check off: fetched", {"405060.zip"}, false, {"first/405060.zip"},
         {"   Скачиваем 405060.zip"}, 1},
        {"a name reaching outside the folder: refused", {"../405060.zip", "sub/405060.zip"}, false, {},
         {"   Недопустимое имя файла: ../405060.zip (файл должен лежать в самой папке).",
          "   Недопустимое имя файла: sub/405060.zip (файл должен лежать в самой папке)."}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "download");
        std::filesystem::remove_all(folder / "first");
        std::filesystem::create_directories(folder / "first");
        for (const auto& file : c.prepare)
            folder.write(file, "old");
        request.files = c.files;
        request.checkFirstContent = c.checkFirstContent;
        // The same FTP server twice, so the counts of skip and fetch lines show how the second
        // entry treats the file.
        request.servers = {ftpServer(ftp.port()), ftpServer(ftp.port())};
        RecordingMonitor monitor;
        const DownloadOutcome outcome = run(monitor);
        EXPECT_EQ(outcome.fetched, c.expectFetched);
        for (const auto& line : c.expectLines)
            EXPECT_TRUE(log.contains(line)) << line;
        // Checks that a name like ../405060.zip was not written one level above the download
        // folder.
        EXPECT_FALSE(std::filesystem::exists(folder / "405060.zip"));
        // A skipped file is tested again at the next server; a fetched one is not asked again.
        const auto lines = log.lines();
        const auto skips = std::count(lines.begin(), lines.end(), "   Пропускаем 405060.zip, поскольку он есть в контенте.");
        const auto fetches = std::count(lines.begin(), lines.end(), "   Скачиваем 405060.zip");
        EXPECT_EQ(skips, c.checkFirstContent && c.expectFetched == 0 ? 2 : 0);
        EXPECT_EQ(fetches, c.expectFetched);
    }
}

TEST_F(ContentDownloadTest, AnFtpTransferCutShortKeepsTheOldFileAndTheNextRunResumes)
{
    // 2,000,000 bytes, so a cut at 700,000 leaves a partial download behind.
    folder.write("ftp/forsend/405060.zip", product("405060", 2000000));
    folder.write("download/405060.zip", "the old file");
    request.files = {"405060.zip"};
    int port = 0;
    {
        TransferServer faulty("ftp", folder / "ftp", {"--cut-after", "700000"});
        // The good server below starts on this same port, so the resumed run reaches the same
        // address as the cut one.
        port = faulty.port();
        request.servers = {ftpServer(faulty.port())};
        RecordingMonitor monitor;
        EXPECT_EQ(run(monitor).fetched, 0);
        EXPECT_EQ(downloaded("405060.zip"), "the old file");
        EXPECT_TRUE(log.contains("   Не удалось скачать 405060.zip"));
        // The user reads the reason in Russian, the library's words are kept in the event log.
        const std::string address = "ftp://127.0.0.1:" + std::to_string(faulty.port()) + "/forsend/405060.zip";
        // The pane line gives the received and expected byte counts and ends with the file's full
        // FTP address.
        EXPECT_TRUE(hasLine(log.lines(), "   Соединение закрылось, получено 700000 байт из 2000000 (" + address + ")"))
            << ::testing::PrintToString(log.lines());
        EXPECT_TRUE(hasLine(events.texts(), std::string(TranslatedError::RecordPrefix) + address +
                                                ": the data connection closed after 700000 of 2000000 bytes"))
            << ::testing::PrintToString(events.texts());
        EXPECT_EQ(events.texts().back(), "Не смог скачать по FTP файл 405060.zip с 127.0.0.1");
    }
    TransferServer good("ftp", folder / "ftp", {"--port", std::to_string(port)});
    request.servers = {ftpServer(good.port())};
    RecordingMonitor monitor;
    EXPECT_EQ(run(monitor).fetched, 1);
    EXPECT_EQ(downloaded("405060.zip"), product("405060", 2000000));
    // The next run continues, asking again for the end of the partial data to compare it.
    EXPECT_TRUE(hasLine(good.received(), "REST " + std::to_string(700000 - CurlFtpClient::OverlapBytes)));
}

TEST_F(ContentDownloadTest, HttpFaultsKeepTheOldFileAndReportTheReason)
{
    folder.write("download/405062.zip", "the old file");
    // A name with a quote, a space and a percent sign checks URL escaping: the GET later asks for
    // it%27s%20100%25.zip.
    folder.write("download/it's 100%.zip", "the old file");
    folder.write("web/content/it's 100%.zip", product("100"));
    // 999999.zip exists on no server, so it reads as not found and no file is created for it.
    request.files = {"405062.zip", "999999.zip", "it's 100%.zip"};
    int port = 0;
    {
        TransferServer faulty("http", folder / "web", {"--cut-after", "100000"});
        port = faulty.port();
        request.servers = {httpServer(faulty.port())};
        RecordingMonitor monitor;
        EXPECT_EQ(run(monitor).fetched, 0);
        EXPECT_EQ(downloaded("405062.zip"), "the old file");
        EXPECT_EQ(downloaded("it's 100%.zip"), "the old file");
        EXPECT_TRUE(log.contains("   Не удалось скачать 405062.zip"));
        EXPECT_TRUE(log.contains("   Файл не найден."));
        EXPECT_TRUE(hasLine(log.lines(), "   Страница не найдена на сервере (ответ 404) (http://127.0.0.1:" +
                                             std::to_string(faulty.port()) + "/content/999999.zip)"))
            << ::testing::PrintToString(log.lines());
        EXPECT_FALSE(std::filesystem::exists(folder / "download/999999.zip"));
    }
    TransferServer good("http", folder / "web", {"--port", std::to_string(port)});
    request.servers = {httpServer(good.port())};
    RecordingMonitor monitor;
    // Only two files, because 999999.zip is still missing.
    EXPECT_EQ(run(monitor).fetched, 2);
    EXPECT_EQ(downloaded("405062.zip"), product("405062"));
    EXPECT_EQ(downloaded("it's 100%.zip"), product("100"));
    // The resumed GET starts at byte 100000, exactly where the cut left the partial file.
    EXPECT_TRUE(hasLine(good.received(), "GET /content/405062.zip Range=bytes=100000-"));
    EXPECT_TRUE(hasLine(good.received(), "GET /content/it%27s%20100%25.zip"));
}

TEST_F(ContentDownloadTest, StopEndsTheRunAtOnceAndDeletesNothing)
{
    folder.write("download/405060.zip", "fetched earlier");
    // 3,000,000 bytes and a server that stalls after 100000, so the transfer is still running when
    // the monitor stops it.
    folder.write("ftp/forsend/405063.zip", product("405063", 3000000));
    TransferServer slow("ftp", folder / "ftp", {"--stall-after", "100000"});
    request.files = {"405063.zip", "405060.zip"};
    request.servers = {ftpServer(slow.port()), shareServer()};
    request.autoDistribute = true;
    RecordingMonitor monitor(5);
    const DownloadOutcome outcome = run(monitor);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.distribute);
    EXPECT_EQ(log.lines().back(), "Закачка остановлена!");
    // The partial file of the stopped transfer is removed, and it is not reported as a failed
    // download.
    EXPECT_TRUE(log.contains("Удаляю недокачанный 405063.zip"));
    EXPECT_FALSE(log.contains("   Не удалось скачать 405063.zip"));
    // The run ends at the stop, so 405060.zip, later in the list, keeps the file from an earlier
    // run.
    EXPECT_EQ(downloaded("405060.zip"), "fetched earlier");
    EXPECT_FALSE(std::filesystem::exists(folder / "download/405063.zip"));
    EXPECT_EQ(soundsPlayed(), std::vector<int>{7}) << "no final sound after a stop";
}

// Servers that lie about the file: the old file stays, the failure is shown and sent to
// the event log, and the next run against the same server, honest now, fetches the file.
TEST_F(ContentDownloadTest, LyingServersNeverReplaceTheOldFile)
{
    // The FTP copy is 1,500,000 bytes while the web copy stays at the fixture's 300,000. This is
    // why the reasons and the final content differ by protocol.
    folder.write("ftp/forsend/405060.zip", product("405060", 1500000));
    struct Case {
        const char* name;
        const char* kind;
        std::vector<std::string> options;
        const char* reason;
        bool headFails;  // a HEAD that fails reads as a missing file and sends no event
    };
    // Each server misreports the file in its own way. reason is a fragment expected in some event
    // text. For FTP, a delta of -10 announces 1,499,990 bytes and +10 announces 1,500,010, against
    // the 1,500,000 actually sent.
    const Case cases[] = {
        {"redirect elsewhere", "http", {"--redirect-to", "ftp://127.0.0.1:1/"}, "redirected to ftp://127.0.0.1:1/", true},
        {"body shorter than announced", "http", {"--get-length-delta", "-10"}, "announced 300000 bytes", false},
        {"body without a length, cut", "http", {"--no-length", "--cut-after", "1000"}, "received 1000 of 300000", false},
        {"more data than SIZE", "ftp", {"--size-delta", "-10"}, "more than the 1499990 bytes", false},
        {"less data than SIZE", "ftp", {"--size-delta", "10"}, "closed after 1500000 of 1500010 bytes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores the old file and clears the events, so its checks see only its own
        // run.
        folder.write("download/405060.zip", "the old file");
        events.clear();
        const bool http = std::string(c.kind) == "http";
        const std::filesystem::path root = folder / (http ? "web" : "ftp");
        const std::string how = http ? "HTTP" : "FTP";
        request.files = {"405060.zip"};
        int port = 0;
        {
            TransferServer liar(c.kind, root, c.options);
            port = liar.port();
            request.servers = {http ? httpServer(port) : ftpServer(port)};
            RecordingMonitor monitor;
            EXPECT_EQ(run(monitor).fetched, 0);
            EXPECT_EQ(downloaded("405060.zip"), "the old file");
            EXPECT_TRUE(log.contains(c.headFails ? "   Файл не найден." : "   Не удалось скачать 405060.zip"));
            // The pane says it in Russian; the server's lie, word for word, is in the event log.
            const auto texts = events.texts();
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const std::string& t) { return t.find(c.reason) != std::string::npos; }))
                << ::testing::PrintToString(texts);
            if (!c.headFails) {
                EXPECT_EQ(texts.back(), "Не смог скачать по " + how + " файл 405060.zip с 127.0.0.1");
            }
        }
        // Started on the liar's port, because request.servers still holds the entry built for the
        // liar and the next run reuses it.
        TransferServer honest(c.kind, root, {"--port", std::to_string(port)});
        RecordingMonitor monitor;
        EXPECT_EQ(run(monitor).fetched, 1);
        EXPECT_EQ(downloaded("405060.zip"), http ? product("405060") : product("405060", 1500000));
    }
}

TEST_F(ContentDownloadTest, UnreachableServersAreReportedAndTheRunGoesOn)
{
    request.files = {"405061.zip"};
    // A free port with nothing listening, so the connection is refused.
    ContentServer deadFtp = ftpServer(ServerProcess::freePort());
    // Marked Remote and given a folder that does not exist; its failure reaches the event log,
    // like the dead FTP server's.
    ContentServer missingShare = shareServer("Remote");
    missingShare.folder = (folder / "no-such-share").string();
    // The working local share comes last and delivers the file after both failures.
    request.servers = {deadFtp, missingShare, shareServer()};
    RecordingMonitor monitor;
    EXPECT_EQ(run(monitor).fetched, 1);
    const auto lines = log.lines();
    // One ConnectFailed line per unreachable server, so 2.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), ContentDownload::ConnectFailed), 2);
    // The user reads the failures in Russian; the library's own words go to the event log.
    std::vector<std::string> failures, originals;
    for (const auto& text : events.texts())
        (text.starts_with(TranslatedError::RecordPrefix) ? originals : failures).push_back(text);
    EXPECT_EQ(failures, (std::vector<std::string>{"Не смог подключится к FTP по адресу: 127.0.0.1",
                                                  "Не смог подключится по адресу: " + missingShare.folder}));
    // Only the FTP failure adds a record of the library's own text; the missing folder adds none.
    ASSERT_EQ(originals.size(), 1u);
    EXPECT_NE(originals[0].find("Couldn't connect to server"), std::string::npos) << originals[0];
    const std::string refused = "   Не удалось подключиться к 127.0.0.1:" + deadFtp.port + ": сервер не принимает соединения";
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(refused); }))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(log.contains("   Папка " + missingShare.folder + "/ недоступна")) << ::testing::PrintToString(lines);
}

TEST_F(ContentDownloadTest, EmptyListEmptyFolderAndNoCheckedServer)
{
    request.servers = {shareServer()};
    RecordingMonitor monitor;
    DownloadOutcome outcome = run(monitor);
    // With no files listed, the run ends at this message and does not ask for distribution.
    EXPECT_TRUE(log.contains("Укажите хотя бы один файл какой нужно скачивать в формате XXXXXX.zip"));
    EXPECT_FALSE(outcome.distribute);

    request.files = {"405061.zip"};
    // With no checked server nothing is fetched, and distribution is not offered even with
    // autoDistribute on.
    request.servers[0].checked = false;
    request.autoDistribute = true;
    outcome = run(monitor);
    EXPECT_EQ(outcome.fetched, 0);
    EXPECT_FALSE(outcome.distribute);

    // A blank download folder is rejected rather than taken as the filesystem root, so nothing
    // lands at /405061.zip.
    request.downloadFolder = " ";
    request.servers[0].checked = true;
    outcome = run(monitor);
    EXPECT_EQ(outcome.fetched, 0);
    EXPECT_FALSE(std::filesystem::exists("/405061.zip"));
    EXPECT_TRUE(log.contains("Не указана временная папка для скачки контента. Укажите её и повторите."));
}

// A program folder copied from Windows: the download folder, the first content folder and
// a share server's folder are Windows paths, reached through the path map and a mounted share.
class FixedMountTable : public MountTable {
public:
    // Raw mount-table text handed to ShareMounts in place of the system's.
    std::string table;
    std::string text() const override { return table; }
};

TEST_F(ContentDownloadTest, WindowsPathsReachTheirFoldersThroughTheMapAndTheMountedShare)
{
    folder.write("content/Disk1/405062.zip", product("405062"));
    settings.contentFolders = {"D:\\Content\\Disk1\\"};
    // The map key's letter case differs from the download path's, so mapping ignores case.
    settings.pathMap = {{"c:\\zarvel", (folder / "zarvel").string()}, {"D:\\Content", (folder / "content").string()}};
    FixedMountTable table;
    // One line in the system mount-table layout, mounting the share folder as a cifs share. The
    // server's UNC folder below differs from it in letter case.
    table.table = "97 29 0:48 / " + (folder / "share").string() + " rw - cifs //FILESRV/Content rw\n";
    ShareMounts mounts(table);
    context.shareMounts = &mounts;
    ContentServer share = shareServer("Remote");
    share.folder = "\\\\FileSrv\\content";
    request.servers = {share};
    request.downloadFolder = "C:\\Zarvel\\Download\\";
    // The first content folder is the mapped Windows path, which already holds 405062.zip, so that
    // file is skipped.
    request.checkFirstContent = true;
    request.files = {"405061.zip", "405062.zip"};
    RecordingMonitor monitor;
    const DownloadOutcome outcome = run(monitor);

    EXPECT_EQ(outcome.fetched, 1);
    EXPECT_EQ(folder.read("zarvel/Download/405061.zip"), product("405061"));
    EXPECT_TRUE(log.contains("   Пропускаем 405062.zip, поскольку он есть в контенте.")) << "the first content folder is the mapped one";
    // The fixture's default download folder is not touched once downloadFolder is a mapped Windows
    // path.
    EXPECT_FALSE(std::filesystem::exists(folder / "download"));
}

TEST_F(ContentDownloadTest, UnmappedWindowsPathsAreNamedAndNothingIsWrittenUnderTheirText)
{
    // The working directory is kept to check that the unmapped text is never used as a relative
    // path.
    const auto before = std::filesystem::current_path();
    ContentServer share = shareServer("Remote");
    share.folder = "\\\\FILESRV\\Content";
    request.servers = {share};
    request.files = {"405061.zip"};
    const std::string unmapped = "Путь Windows \"\\\\FILESRV\\Content\" не сопоставлен с папкой этого компьютера. "
                                 "Укажите папку в настройках программы, на вкладке \"Пути Windows\".";
    RecordingMonitor monitor;
    // The share's UNC path has no mapping, so the server is reported as unreachable and nothing is
    // fetched.
    EXPECT_EQ(run(monitor).fetched, 0);
    EXPECT_TRUE(log.contains("   " + unmapped)) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Не смог подключится по адресу: \\\\FILESRV\\Content"});

    // The download folder is unmapped too. The run stops with the message and creates no folder
    // named by the Windows text, neither under the working directory nor under the test folder.
    request.downloadFolder = "C:\\Zarvel\\Download\\";
    EXPECT_EQ(run(monitor).fetched, 0);
    EXPECT_TRUE(log.contains("Путь Windows \"C:\\Zarvel\\Download\\\" не сопоставлен с папкой этого компьютера. "
                             "Укажите папку в настройках программы, на вкладке \"Пути Windows\"."));
    EXPECT_FALSE(std::filesystem::exists(before / "C:\\Zarvel\\Download\\"));
    EXPECT_FALSE(std::filesystem::exists(folder / "C:\\Zarvel\\Download\\"));
}

}  // namespace
}  // namespace zt::test
