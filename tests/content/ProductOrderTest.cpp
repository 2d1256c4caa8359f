// Product orders against the scripted central and local databases and a real FTP server
// (pyftpdlib) on 127.0.0.1 through the libcurl adapter: the order file's bytes and name,
// the counter stored once the file is written, a new file for every send, the empty list
// refused, a failed upload that keeps the file and says so, hostile Info answers.

#include <gtest/gtest.h>

#include <algorithm>

#include "content/core/ProductOrder.h"
#include "platform/curl/CurlFtpClient.h"
#include "support/AppFixture.h"
#include "support/RecordingProgress.h"
#include "support/ServerProcess.h"
#include "support/TransferServers.h"

namespace zt::test {
namespace {

// This is the order folder under the fixture folder. Its trailing slash lets file names be
// appended by plain string concatenation.
const std::string Order = "Заказы/";

// Filial 305 appears in every order file name as Request_305-N.txt. The server folder is what the
// FTP test servers serve.
struct OrderFixture : AppFixture {
    OrderFixture()
    {
        settings.showSqlQuery = false;
        settings.ftpPassive = true;
        session.filialId = "305";
        std::filesystem::create_directories(folder / "server");
    }
    // Each call builds a new ProductOrder over the same context and logs. Its factory returns a
    // new CurlFtpClient each time it is called.
    ProductOrder order()
    {
        return ProductOrder(context, log, localBaseLog, [] { return std::make_unique<CurlFtpClient>(); });
    }
    // The login "filial" and password "demo" match the credentials every TransferServer here is
    // started with.
    OrderServer serverAt(int port) const { return {"127.0.0.1", "filial", "demo", port}; }
    void counterReads(const std::string& value)
    {
        // This scripts the local base's answer to the counter query as one RequestID cell.
        localSql.answer(ProductOrder::counterStatement(), {"RequestID"}, {{SqlValue(value)}});
    }
    // The store of this exact number is expected to succeed with one affected row.
    void counterStores(std::int64_t number) { localSql.count(ProductOrder::storeCounterStatement(number), 1); }
    bool ordered(const std::string& name) const { return std::filesystem::exists(folder / (Order + name)); }

    RecordingLogSink log;
    RecordingLogSink localBaseLog;
};

TEST(ProductOrder, SendWritesTheNumberedWindows1251FileStoresTheCounterAndUploadsIt)
{
    OrderFixture f;
    // With a counter of 4 the file number is 5. The file is written as Request_305-5.txt, 5 is
    // stored, and then the same bytes are uploaded.
    f.counterReads("4");
    f.counterStores(5);
    TransferServer server("ftp", f.folder / "server", {}, "filial", "demo");
    RecordingProgress progress;
    const OrderOutcome outcome =
        f.order().send({"405060.zip", "  5101 ", "", "Курс.zip"}, f.serverAt(server.port()), progress);
    EXPECT_EQ(outcome.result, OrderOutcome::Result::Sent);
    EXPECT_EQ(outcome.fileName, "Request_305-5.txt");
    // In the expected bytes the blank line is dropped, " 5101 " becomes "5101.zip", and every
    // line, the last included, ends in CRLF. The non-ASCII name is stored as single-byte
    // characters, not UTF-8.
    const std::string bytes = "405060.zip\r\n5101.zip\r\n\xCA\xF3\xF0\xF1.zip\r\n";
    EXPECT_EQ(f.folder.read(Order + "Request_305-5.txt"), bytes);
    EXPECT_EQ(f.folder.read("server/Request_305-5.txt"), bytes);
    // Exactly two local statements are expected: the read, then the store. Both are matched
    // character for character, spacing included.
    EXPECT_EQ(f.localSql.statements(),
              (std::vector<std::string>{"Select RequestID from Variable", "Update Variable set  RequestID =5"}));
    // Each local statement is also written to the local-base log, in the same order.
    EXPECT_EQ(f.localBaseLog.lines(), f.localSql.statements());
    for (const char* line : {"Сохраняем список в: Request_305-5", "Список сформирован!",
                             "Подключение через FTP к 127.0.0.1...", "Заказ Request_305-5.txt отправлен на сервер 127.0.0.1."})
        EXPECT_TRUE(f.log.contains(line)) << line;
    // There is a single event, and it names the sent file and the server.
    EXPECT_EQ(f.events.texts(),
              std::vector<std::string>{"Отправил заказ учебных продуктов Request_305-5.txt на сервер заказов 127.0.0.1"});
}

// A counter that does not advance (its store failed, or the local base was replaced) never
// makes a send replace an earlier order: the number of an existing file is passed over.
TEST(ProductOrder, EverySendMakesANewFileEvenWhenTheCounterStandsStill)
{
    OrderFixture f;
    // A null counter gives number 1, and that store fails and logs DatabaseFailure, but the send
    // goes on. The second send reads the same null again, finds Request_305-1.txt present, and
    // takes 2.
    f.localSql.answer(ProductOrder::counterStatement(), {"RequestID"}, {{SqlValue::null()}});  // no order yet
    f.localSql.fail(ProductOrder::storeCounterStatement(1), "disk I/O error");
    f.counterStores(2);
    TransferServer server("ftp", f.folder / "server", {}, "filial", "demo");
    RecordingProgress progress;
    EXPECT_EQ(f.order().send({"1.zip"}, f.serverAt(server.port()), progress).fileName, "Request_305-1.txt");
    EXPECT_TRUE(f.log.contains(ProductOrder::DatabaseFailure));
    EXPECT_EQ(f.order().send({"2.zip"}, f.serverAt(server.port()), progress).fileName, "Request_305-2.txt");
    EXPECT_EQ(f.folder.read(Order + "Request_305-1.txt"), "1.zip\r\n");
    EXPECT_EQ(f.folder.read("server/Request_305-1.txt"), "1.zip\r\n");
    EXPECT_EQ(f.folder.read("server/Request_305-2.txt"), "2.zip\r\n");
}

TEST(ProductOrder, AListWithoutFilesIsRefusedBeforeAnythingIsWritten)
{
    // An empty vector and a list of only blank or whitespace lines both count as no files.
    for (const std::vector<std::string>& lines : {std::vector<std::string>{}, std::vector<std::string>{"", "  ", "\t"}}) {
        OrderFixture f;
        RecordingProgress progress;
        // Port 21 is never contacted. The refusal comes before any counter read and before the
        // order folder is created.
        const OrderOutcome outcome = f.order().send(lines, f.serverAt(21), progress);
        EXPECT_EQ(outcome.result, OrderOutcome::Result::Refused);
        EXPECT_EQ(f.log.lines(), std::vector<std::string>{ProductOrder::EmptyList});
        EXPECT_TRUE(f.localSql.statements().empty());
        EXPECT_FALSE(std::filesystem::exists(f.folder / "Заказы"));
    }
}

TEST(ProductOrder, AFailedUploadKeepsTheFileStoresTheCounterAndSaysSo)
{
    struct Case {
        const char* name;
        std::vector<std::string> serverOptions;  // empty name: no server at all
        const char* failureLine;
    };
    // Each case makes the upload fail after the file is written: nothing listening, SIZE answered
    // with 502, or the server started with --stor-full-after.
    for (const Case& c : {Case{"no server", {}, "Не удалось подключиться к 127.0.0.1... Возможно сервер не работает или "
                                                "нет подключения к Интернет."},
                          Case{"SIZE refused", {"--refuse-size", "502"}, "Не удалось подключиться к 127.0.0.1"},
                          Case{"disk full", {"--stor-full-after", "3"}, "Не удалось подключиться к 127.0.0.1"}}) {
        SCOPED_TRACE(c.name);
        OrderFixture f;
        f.counterReads("7");
        f.counterStores(8);
        std::unique_ptr<TransferServer> server;
        // freePort gives a port with no server on it for the no-server case. Otherwise the started
        // server's port replaces it.
        int port = ServerProcess::freePort();
        if (!c.serverOptions.empty()) {
            server = std::make_unique<TransferServer>("ftp", f.folder / "server", c.serverOptions, "filial", "demo");
            port = server->port();
        }
        RecordingProgress progress;
        const OrderOutcome outcome = f.order().send({"405060.zip", "5101.zip"}, f.serverAt(port), progress);
        EXPECT_EQ(outcome.result, OrderOutcome::Result::NotSent);
        // A counter of 7 gives file 8, which stays in the order folder with CRLF lines.
        EXPECT_EQ(f.folder.read(Order + "Request_305-8.txt"), "405060.zip\r\n5101.zip\r\n");
        EXPECT_TRUE(f.log.contains(c.failureLine));
        EXPECT_TRUE(f.log.contains("Заказ не отправлен; файл заказа сохранен: Заказы/Request_305-8.txt"));
        const auto lines = f.log.lines();
        // A line starting "Причина: " carries the failure cause next to the summary.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.rfind("Причина: ", 0) == 0; }));
        // 8 is still stored even though nothing reached the server, so a later send will not reuse
        // that number.
        EXPECT_EQ(f.localSql.statements().back(), "Update Variable set  RequestID =8");
        // No partial file is left on the server in any of the three cases.
        EXPECT_TRUE(std::filesystem::is_empty(f.folder / "server"));
        // Either no event was recorded, or the first one is not the "Отправил" sent event.
        EXPECT_TRUE(f.events.texts().empty() || f.events.texts().front().rfind("Отправил", 0) != 0);
    }
}

TEST(ProductOrder, StopEndsTheUploadAndKeepsTheFile)
{
    OrderFixture f;
    f.counterReads("1");
    f.counterStores(2);
    // The server delays its completion reply, and the stop is requested through the progress
    // object, so send returns Stopped before the upload completes.
    TransferServer server("ftp", f.folder / "server", {"--delay-226", "600"}, "filial", "demo");
    RecordingProgress progress(1);
    const OrderOutcome outcome = f.order().send({"405060.zip"}, f.serverAt(server.port()), progress);
    EXPECT_EQ(outcome.result, OrderOutcome::Result::Stopped);
    // A counter of 1 gives file 2, which is kept locally while the server folder stays empty.
    EXPECT_TRUE(f.ordered("Request_305-2.txt"));
    EXPECT_TRUE(f.log.contains("Отправка заказа прервана."));
    EXPECT_TRUE(std::filesystem::is_empty(f.folder / "server"));
}

TEST(ProductOrder, AnUnreadableCounterWritesNothing)
{
    OrderFixture f;
    // When the counter read fails, send returns NotWritten and no order file exists afterwards.
    f.localSql.fail(ProductOrder::counterStatement(), "no such table: Variable");
    RecordingProgress progress;
    const OrderOutcome outcome = f.order().send({"405060.zip"}, f.serverAt(21), progress);
    EXPECT_EQ(outcome.result, OrderOutcome::Result::NotWritten);
    EXPECT_TRUE(f.log.contains(ProductOrder::DatabaseFailure));
    EXPECT_TRUE(f.order().orderFiles().empty());
}

TEST(ProductOrder, TheServerComesFromInfoAndHostileAnswersAreRefused)
{
    OrderFixture f;
    // The host is trimmed of spaces and the port text is parsed to 2121. loadServer also creates
    // the order folder and logs only the checking line.
    f.sql.answer(ProductOrder::serverStatement(), {"RequestServer", "RequestLogin", "RequestPassword", "RequestPort"},
                 {{SqlValue(" orders.example "), SqlValue("filial"), SqlValue("pw"), SqlValue("2121")}});
    const auto server = f.order().loadServer();
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(server->host, "orders.example");
    EXPECT_EQ(server->login, "filial");
    EXPECT_EQ(server->password, "pw");
    EXPECT_EQ(server->port, 2121);
    EXPECT_TRUE(std::filesystem::is_directory(f.folder / "Заказы"));
    EXPECT_EQ(f.log.lines(), std::vector<std::string>{"Проверка настроек и подключения..."});

    struct Hostile {
        const char* host;
        const char* port;
    };
    // Each of these answers yields no server and the settings-failure line: a host with path
    // characters or "@", an empty host, port 0 or 70000, or port text with more than digits.
    for (const Hostile& bad : {Hostile{"evil/../host", "21"}, Hostile{"user@host", "21"}, Hostile{"", "21"},
                               Hostile{"host", "0"}, Hostile{"host", "70000"}, Hostile{"host", "21; DROP"}}) {
        SCOPED_TRACE(std::string(bad.host) + " " + bad.port);
        OrderFixture g;
        g.sql.answer(ProductOrder::serverStatement(), {"RequestServer", "RequestLogin", "RequestPassword", "RequestPort"},
                     {{SqlValue(bad.host), SqlValue("filial"), SqlValue("pw"), SqlValue(bad.port)}});
        EXPECT_FALSE(g.order().loadServer().has_value());
        EXPECT_TRUE(g.log.contains("Не удалось получить настройки из сервера Зарвел-ИК."));
    }

    OrderFixture failing;
    // A failed query logs five lines in fixed order: the checking line, the settings failure,
    // GetLastError, IOResult 0, then the reason.
    failing.sql.fail(ProductOrder::serverStatement(), "Login failed for user 'zarvel'.");
    EXPECT_FALSE(failing.order().loadServer().has_value());
    const auto lines = failing.log.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "Не удалось получить настройки из сервера Зарвел-ИК.");
    EXPECT_EQ(lines[2].rfind("GetLastError - ", 0), 0u);
    EXPECT_EQ(lines[3], "IOResult - 0");
    EXPECT_EQ(lines[4].rfind("Причина: ", 0), 0u);
}

TEST(ProductOrder, OrderFilesAreTheTextFilesOfTheFolderSorted)
{
    // Only regular files ending in .txt, in any letter case, are listed, so the .zip and the
    // folder named folder.txt are skipped. Sorting is plain string order, so "-10" precedes "-2".
    OrderFixture f;
    f.folder.write(Order + "Request_305-2.TXT", "");
    f.folder.write(Order + "Request_305-10.txt", "");
    f.folder.write(Order + "notes.zip", "");
    std::filesystem::create_directories(f.folder / (Order + "folder.txt"));
    EXPECT_EQ(f.order().orderFiles(), (std::vector<std::string>{"Request_305-10.txt", "Request_305-2.TXT"}));
}

}  // namespace
}  // namespace zt::test
