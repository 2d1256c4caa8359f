// The order exchange of two branches against one central state (an in-memory ZIP, Filial
// and Messages) and a real FTP exchanger on 127.0.0.1 (pyftpdlib): the life of an order
// through every status, the faults of the exchanger and of the database, and Stop.

#include <gtest/gtest.h>

#include <algorithm>

#include "content/CentralZipFake.h"
#include "content/ContentFixture.h"
#include "content/RecordingOrderView.h"
#include "content/core/OrderExchange.h"
#include "platform/Pinger.h"
#include "platform/curl/CurlFtpClient.h"
#include "platform/tcp/TcpConnectProbe.h"
#include "support/RecordingLogSink.h"
#include "support/TransferServers.h"

namespace zt::test {
namespace {

// The single file name that every order in these tests refers to.
const std::string File = "405060.zip";
// Filial ids of the branches. An order is a ZipRow of file, filial and status: 1 means ordered, 2
// means an upload under way, 3 means a download started and 4 means uploaded.
constexpr int A = 101, B = 202, C = 303;

// Fake product bytes: "PK" padded with 'z' up to size. A size below 2 would cut off the prefix.
std::string product(std::size_t size = 200000)
{
    std::string data = "PK";
    data.resize(size, 'z');
    return data;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int countOf(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// One branch: its own program folder, content and download folders, log and exchange.
struct Branch : ContentFixture {
    // Each branch has its own ContentFixture folder but shares one central state with the others.
    Branch(int id, CentralZipFake& central)
    {
        session.filialId = std::to_string(id);
        useSql(central);
        settings.contentFolders = {(folder / "content").string(), (folder / "content2").string()};
        std::filesystem::create_directories(folder / "content");
        std::filesystem::create_directories(folder / "download");
        // The probe lambda captures this and reads reachable at call time, so a test can change it
        // after construction. A Branch must therefore stay where it was built.
        exchange = std::make_unique<OrderExchange>(
            context, log, [] { return std::make_unique<CurlFtpClient>(); },
            [this](const std::string&, int) { return reachable; });
    }
    // The log is cleared first, so lines() holds only this run's output.
    OrderRunOutcome run(RecordingOrderView& view, bool skipUpload = false)
    {
        log.clear();
        OrderRunOptions options;
        options.contentFolders = settings.contentFolders;
        options.downloadFolder = downloadFolder;
        options.skipUpload = skipUpload;
        options.passive = true;
        return exchange->run(options, view);
    }
    // Uses the branch's own view. Tests that need a view which stops pass one to the other
    // overload.
    OrderRunOutcome run(bool skipUpload = false) { return run(view, skipUpload); }
    std::vector<std::string> lines() const { return log.lines(); }

    RecordingLogSink log;
    RecordingOrderView view;
    std::string downloadFolder = (folder / "download").string();
    bool reachable = true;
    std::unique_ptr<OrderExchange> exchange;
};

class OrderExchangeTest : public ::testing::Test {
protected:
    // info[1] and info[2] are set to the same credentials that every TransferServer is started
    // with below.
    OrderExchangeTest()
    {
        std::filesystem::create_directories(exchanger / "Exchange");
        central.info[1] = "filial";
        central.info[2] = "demo";
    }
    // Each server gets a fresh port, so info[4] is rewritten on every start. A server started in
    // an inner scope stops when that scope ends.
    std::unique_ptr<TransferServer> startServer(std::vector<std::string> options = {})
    {
        auto server = std::make_unique<TransferServer>("ftp", exchanger, std::move(options), "filial", "demo");
        central.info[4] = std::to_string(server->port());
        return server;
    }
    bool onExchanger(const std::string& file) const { return std::filesystem::exists(exchanger / "Exchange" / file); }

    // root must come before exchanger, which is derived from it. central must come before a and b,
    // which keep a reference to it.
    TempFolder root;
    std::filesystem::path exchanger = root / "exchanger";
    CentralZipFake central;
    Branch a{A, central};
    Branch b{B, central};
};

TEST_F(OrderExchangeTest, AnOrderTravelsFromTheHolderToTheBranchThatOrderedIt)
{
    auto server = startServer();
    central.zip = {{File, A, 1}};
    b.folder.write("content/" + File, product());

    // Before any run A sees its own order as not uploaded, with a count of 1.
    ASSERT_TRUE(a.exchange->refresh(a.view));
    EXPECT_EQ(a.view.cellsOf(File), (std::vector<std::string>{File, "Нет", "1", "Да"}));

    const OrderRunOutcome upload = b.run();
    ASSERT_TRUE(upload.completed);
    // B, which holds the file, adds a status-4 row next to A's status-1 order.
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, A, 1}, {File, B, 4}}));
    EXPECT_TRUE(onExchanger(File));
    EXPECT_EQ(b.view.cellsOf(File), (std::vector<std::string>{File, "Закачали", "1", "Нет"}));
    EXPECT_TRUE(hasLine(b.lines(), "   Отправляем файл " + File));
    EXPECT_TRUE(hasLine(b.events.texts(), "Успешно закачал по FTP Файл " + File + " на файлообменник 127.0.0.1"));
    EXPECT_EQ(upload.downloaded, 0);

    const OrderRunOutcome download = a.run();
    EXPECT_EQ(download.downloaded, 1);
    EXPECT_EQ(a.folder.read("download/" + File), product());
    // The download removes every row for the file. With no other order left, the exchanger copy is
    // deleted too.
    EXPECT_TRUE(central.zip.empty());
    EXPECT_FALSE(onExchanger(File));
    // B's rating rises from NULL to 1, and a message goes from A to B.
    EXPECT_EQ(central.rating[B], 1);  // NULL became 1
    ASSERT_EQ(central.messages.size(), 1u);
    EXPECT_EQ(central.messages[0].from, A);
    EXPECT_EQ(central.messages[0].to, B);
    EXPECT_EQ(central.messages[0].header, "Скачан ваш файл с файлообменника");
    EXPECT_EQ(central.messages[0].text, OrderExchange::downloadedText(File));
    EXPECT_EQ(a.view.cellsOf(File), (std::vector<std::string>{File, "Да", "1", "Cкачали"}));
    EXPECT_TRUE(hasLine(a.lines(), "Удаляем с сервера " + File));
    EXPECT_TRUE(hasLine(a.events.texts(), "Успешно скачал по FTP Файл " + File + " с файлообменника 127.0.0.1"));
    EXPECT_TRUE(hasLine(a.events.texts(), "Удалил файл " + File + " за ненадобностью с файлообменника 127.0.0.1"));
    EXPECT_EQ(a.lines().back(), "Готово!");
    // One start sound, one transfer sound and one done sound, in that order.
    EXPECT_EQ(a.soundsPlayed(), (std::vector<int>{SoundEventId::OperationStart, SoundEventId::TransferDone,
                                                  SoundEventId::OperationDone}));
}

TEST_F(OrderExchangeTest, AFileStillWantedByAnotherBranchStaysOnTheExchanger)
{
    auto server = startServer();
    b.folder.write("content/" + File, product());
    // A's own order and an unfinished download count two: the file is not removed.
    central.zip = {{File, A, 1}, {File, A, 3}};
    // B uploads, which adds a status-4 row for B.
    b.run();
    ASSERT_EQ(central.rowsOf(File).back(), (ZipRow{File, B, 4}));
    // A downloads, and both of A's rows go away. The existing status-3 row is reused rather than
    // inserted again.
    a.run();
    EXPECT_EQ(a.folder.read("download/" + File), product());
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, B, 4}}));
    EXPECT_TRUE(onExchanger(File));
    // Only one status-3 row was ever written for A.
    const auto statements = central.statements();
    // 101 is A's id, so this counts INSERTs of a status-3 row for A.
    EXPECT_EQ(std::count_if(statements.begin(), statements.end(),
                            [](const std::string& s) { return s.find("', 101, 3)") != std::string::npos; }),
              0);

    // Another order that comes while the file waits keeps it there when a later download
    // would otherwise remove it.
    Branch c{C, central};
    central.zip = {{File, C, 1}, {File, B, 4}};
    // Only the first Select Count fails. The delete is skipped, and the failure event below begins
    // with a space.
    central.failOnce("^Select Count", "сбой");  // the check fails: the file stays, the download counts
    c.run();
    EXPECT_EQ(c.folder.read("download/" + File), product());
    EXPECT_TRUE(onExchanger(File));
    EXPECT_TRUE(hasLine(c.events.texts(),
                        " Не смог удалить файл " + File + " за ненадобностью с файлообменника 127.0.0.1"));
}

// One exchanger state in which the ordered file cannot be taken: either absent, or present but
// empty.
struct MissingCase {
    const char* name;
    bool present;  // an empty file stands on the exchanger
};

class OrderExchangeMissing : public OrderExchangeTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(OrderExchangeMissing, RemovesTheTransfersKeepsTheOrderAndTellsTheUploader)
{
    auto server = startServer();
    if (GetParam().present)
        root.write("exchanger/Exchange/" + File, "");
    // A's order, C's upload under way and B's finished upload all refer to the same file.
    central.zip = {{File, A, 1}, {File, C, 2}, {File, B, 4}};
    const OrderRunOutcome outcome = a.run();
    EXPECT_EQ(outcome.downloaded, 0);
    // Both transfer rows (C's status 2 and B's status 4) are removed, while A's order stays for a
    // later upload.
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, A, 1}}));
    EXPECT_TRUE(hasLine(a.lines(), "   Файл не найден на сервере. Удаляем запись из базы что файл закачан..."));
    ASSERT_EQ(central.messages.size(), 1u);
    EXPECT_EQ(central.messages[0].to, B);
    EXPECT_EQ(central.messages[0].header, "Ваш файл удален с файлообменника до его загрузки");
    EXPECT_EQ(central.messages[0].text, OrderExchange::deletedText(File));
    // Only B, the status-4 holder, is told. Its rating stays NULL.
    EXPECT_FALSE(central.rating[B].has_value());
    EXPECT_FALSE(std::filesystem::exists(a.folder / "download" / File));
}

// The name field becomes the test's suffix, as in Exchanger/OrderExchangeMissing.….missing.
INSTANTIATE_TEST_SUITE_P(Exchanger, OrderExchangeMissing,
                         ::testing::Values(MissingCase{"missing", false}, MissingCase{"empty", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderExchangeTest, ASizeTheServerRefusesKeepsTheRowsAndSendsNoMessage)
{
    // The server refuses the SIZE command, so the download cannot be checked and counts as failed.
    auto server = startServer({"--refuse-command", "SIZE"});
    root.write("exchanger/Exchange/" + File, product());
    central.zip = {{File, A, 1}, {File, B, 4}};
    a.run();
    // Status 3 is added for A, the B upload row is kept and no message is sent.
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, A, 1}, {File, B, 4}, {File, A, 3}}));
    EXPECT_TRUE(central.messages.empty());
    EXPECT_TRUE(hasLine(a.lines(), "   Не удалось скачать " + File));
    EXPECT_TRUE(hasLine(a.events.texts(), "Не смог скачать файл " + File + " с файлообменника 127.0.0.1"));
    EXPECT_TRUE(onExchanger(File));
}

TEST_F(OrderExchangeTest, AnUploadTheExchangerDidNotReceiveWholeIsRetriedNextRun)
{
    b.folder.write("content/" + File, product());
    central.zip = {{File, A, 1}};
    {
        // The exchanger's SIZE says a byte less arrived.
        auto lying = startServer({"--size-delta", "-1"});
        // The inner scope stops this server before the retry starts a new one on a new port.
        b.run();
    }
    // B's status-2 row stays and the partial file is deleted, so the next run retries the upload.
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, A, 1}, {File, B, 2}}));
    EXPECT_FALSE(onExchanger(File));
    EXPECT_TRUE(hasLine(b.lines(), "Не удалось отправить файл."));
    EXPECT_TRUE(hasLine(b.lines(), "Удаляем недозагруженный файл с сервера " + File));
    EXPECT_TRUE(hasLine(b.events.texts(), "Не смог закачать по FTP Файл " + File + " на файлообменник 127.0.0.1"));
    // The pending upload as both branches see it.
    ASSERT_TRUE(a.exchange->refresh(a.view));
    // The pending upload shows "Качают" to A and "Качаем" to B.
    EXPECT_EQ(a.view.cellsOf(File), (std::vector<std::string>{File, "Качают", "1", "Да"}));
    ASSERT_TRUE(b.exchange->refresh(b.view));
    EXPECT_EQ(b.view.cellsOf(File), (std::vector<std::string>{File, "Качаем", "1", "Нет"}));

    auto server = startServer();
    b.run();
    EXPECT_EQ(b.view.cellsOf(File)[1], "Закачали");
    // The retry replaces B's status 2 with status 4.
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, A, 1}, {File, B, 4}}));
    EXPECT_TRUE(onExchanger(File));
}

TEST_F(OrderExchangeTest, ABrokenDownloadLeavesNoFileAndTheNextRunCompletesIt)
{
    root.write("exchanger/Exchange/" + File, product(3000000));
    central.zip = {{File, A, 1}, {File, B, 4}};
    a.folder.write("download/" + File, "older copy");
    {
        // Sends 100000 bytes of the 3000000-byte file, then cuts the transfer and refuses to
        // resume.
        auto cut = startServer({"--cut-after", "100000", "--no-resume"});
        EXPECT_EQ(a.run().downloaded, 0);
    }
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, A, 1}, {File, B, 4}, {File, A, 3}}));
    // The older copy is unchanged, so an unfinished download never replaces a file in the download
    // folder.
    EXPECT_EQ(a.folder.read("download/" + File), "older copy");
    EXPECT_TRUE(hasLine(a.lines(), "   Не удалось скачать " + File));
    // The unfinished download as both branches see it.
    ASSERT_TRUE(a.exchange->refresh(a.view));
    // With A's status-3 row added to its order, the count column reads 2.
    EXPECT_EQ(a.view.cellsOf(File), (std::vector<std::string>{File, "Да", "2", "Недокачали"}));
    ASSERT_TRUE(b.exchange->refresh(b.view));
    EXPECT_EQ(b.view.cellsOf(File), (std::vector<std::string>{File, "Да", "2", "Нет"}));

    auto server = startServer();
    EXPECT_EQ(a.run().downloaded, 1);
    EXPECT_EQ(a.folder.read("download/" + File), product(3000000));
    // The order and the started download counted two, so the file stays on the exchanger.
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, B, 4}}));
    EXPECT_EQ(central.rating[B], 1);
}

TEST_F(OrderExchangeTest, ADatabaseErrorAfterADownloadKeepsTheFileAndCreditsOnce)
{
    auto server = startServer();
    root.write("exchanger/Exchange/" + File, product());
    central.zip = {{File, A, 1}, {File, B, 4}};
    central.rating[B] = 7;
    // Only the first Messages INSERT fails.
    central.failOnce("^INSERT INTO Messages");
    EXPECT_EQ(a.run().downloaded, 1);
    EXPECT_EQ(a.folder.read("download/" + File), product());
    // The rating stays 7 and status 3 is added, so the next run redoes the bookkeeping.
    EXPECT_EQ(central.rating[B], 7);
    EXPECT_TRUE(central.messages.empty());
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, A, 1}, {File, B, 4}, {File, A, 3}}));
    EXPECT_TRUE(hasLine(a.lines(), "   Файл " + File + " скачан, но записать это в базу не удалось."));

    a.run();
    // The second run credits B exactly once (7 to 8) and sends the one message.
    EXPECT_EQ(central.rating[B], 8);
    EXPECT_EQ(central.messages.size(), 1u);
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, B, 4}}));
}

TEST_F(OrderExchangeTest, OrdersForFilesInTheContentAreDroppedInEveryFolderThatHoldsThem)
{
    auto server = startServer();
    a.folder.write("content/" + File, product());
    a.folder.write("content2/" + File, product());
    central.zip = {{File, A, 1}, {File, C, 1}, {"other.zip", A, 3}};
    a.run();
    // A's own order is dropped once for each of the two folders that hold the file.
    EXPECT_EQ(countOf(a.lines(), File + " уже найден в нашем контенте. Удаляем запрос..."), 2);
    // A now holds the file that C ordered, so A uploads it (once, from the first folder).
    EXPECT_EQ(central.zip,
              (std::vector<ZipRow>{{File, C, 1}, {"other.zip", A, 3}, {File, A, 4}}));
    EXPECT_EQ(countOf(a.lines(), "   Отправляем файл " + File), 1);
}

TEST_F(OrderExchangeTest, NamesFromOtherBranchesNeverReachAPathOrAPattern)
{
    auto server = startServer();
    const std::string quoted = "it's.zip";
    b.folder.write("content/" + quoted, product(1000));
    b.folder.write("secret.zip", "not to be sent");
    // Three names from another branch: one climbs out of the folder, one carries an apostrophe,
    // and one is an SQL LIKE wildcard.
    central.zip = {{"../secret.zip", C, 1}, {quoted, C, 1}, {"%.zip", C, 1}};
    b.run();
    EXPECT_TRUE(hasLine(b.lines(), "   Недопустимое имя файла: ../secret.zip (файл должен лежать в самой папке)."));
    // The file outside the content folder never reaches the exchanger.
    EXPECT_FALSE(std::filesystem::exists(exchanger / "secret.zip"));
    EXPECT_TRUE(onExchanger(quoted));
    EXPECT_EQ(central.rowsOf(quoted), (std::vector<ZipRow>{{quoted, C, 1}, {quoted, B, 4}}));
    // The wildcard name matches no local file, so it gets no upload row.
    EXPECT_EQ(central.rowsOf("%.zip"), (std::vector<ZipRow>{{"%.zip", C, 1}}));
}

TEST_F(OrderExchangeTest, StopDuringAnUploadReportsAFailureAndRemovesTheRemains)
{
    auto server = startServer();
    b.folder.write("content/" + File, product(8000000));
    central.zip = {{File, A, 1}};
    // A view constructed with a number, which makes it ask the run to stop. The 8 MB file keeps
    // the upload running long enough for that.
    RecordingOrderView stopping(3);
    b.run(stopping);
    // After the stop B's status 2 stays, and the run still goes on to the stage 3 header.
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, A, 1}, {File, B, 2}}));
    EXPECT_TRUE(hasLine(b.lines(), "Не удалось отправить файл."));
    EXPECT_TRUE(hasLine(b.lines(), "Удаляем недозагруженный файл с сервера " + File));
    EXPECT_TRUE(hasLine(b.lines(), "Этап 3. Смотрим какие файлы мы можем скачать."));
    EXPECT_GE(countOf(b.lines(), "Обработка заказов прервана..."), 1);
    EXPECT_FALSE(onExchanger(File));
}

TEST_F(OrderExchangeTest, TheExchangeFolderIsCreatedWhenMissing)
{
    // The upload must create the missing Exchange folder itself.
    std::filesystem::remove(exchanger / "Exchange");
    auto server = startServer();
    b.folder.write("content/" + File, product(1000));
    central.zip = {{File, A, 1}};
    b.run();
    EXPECT_TRUE(onExchanger(File));
}

struct EarlyEnd {
    const char* name;
    std::string line;
};

class OrderExchangeEarlyEnd : public OrderExchangeTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(OrderExchangeEarlyEnd, EndsBeforeAnyFtpWorkWithItsLine)
{
    // Each case changes one thing before the run. Every case must stop before stage 1.
    const std::string which = GetParam().name;
    // Taken before the "folder" case removes the directory, because the expected line contains
    // this path.
    std::string path = (a.folder / "download").string();
    if (which == "settings")
        central.failOnce("^Select FTPTemp");
    if (which == "folder")
        std::filesystem::remove(a.folder / "download");
    if (which == "unreachable")
        a.reachable = false;
    if (which == "blank")
        a.downloadFolder = "  ";  // never taken for the root folder
    central.zip = {{File, A, 1}};
    const OrderRunOutcome outcome = a.run();
    EXPECT_FALSE(outcome.completed);
    std::string line = GetParam().line;
    if (which == "folder")
        line = "Папки " + path + "/ не существует. Создайте её.";
    EXPECT_TRUE(hasLine(a.lines(), line));
    // Stage 1 is never reached, so no FTP work was done.
    EXPECT_FALSE(hasLine(a.lines(), "Этап 1. Смотрим какие файлы нам уже не нужны."));
}

// The "blank" line has two spaces after "Папки", because the blank folder is logged as empty.
INSTANTIATE_TEST_SUITE_P(
    Run, OrderExchangeEarlyEnd,
    ::testing::Values(EarlyEnd{"settings", "Не удалось получить настройки из сервера Зарвел-Инженер."},
                      EarlyEnd{"folder", ""},
                      EarlyEnd{"blank", "Папки  не существует. Создайте её."},
                      EarlyEnd{"unreachable", "Нет связи с сервером обмена. Продолжение невозможно."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderExchangeTest, AnEmptyTableGivesTheHeadlinesOnlyAndTheHomeModeUploadsNothing)
{
    auto server = startServer();
    a.run();
    // A run with no orders logs only the settings and connection checks, the list refresh and the
    // three stage headers. The connection line includes the port from info[4].
    const std::vector<std::string> expected{
        "Проверка настроек и подключения...",
        "   Папка " + (a.folder / "download").string() + "/ существует.",
        "  Соединение 127.0.0.1:" + central.info[4] + " существует.",
        "Обновляем список файлов на всякий случай....",
        "Загружаем параметры",
        "Загрузка настроек и подключения...",
        "Загружаем список заказов",
        "Готово",
        "Этап 1. Смотрим какие файлы нам уже не нужны.",
        "Этап 2. Смотрим какие файлы мы можем залить.",
        "Этап 3. Смотрим какие файлы мы можем скачать.",
        "Успешно отключились.",
        "Готово!"};
    EXPECT_EQ(a.lines(), expected);

    b.folder.write("content/" + File, product(1000));
    central.zip = {{File, A, 1}};
    // With skipUpload set, stage 2 is skipped entirely, so C's order gets no upload row from B.
    b.run(true);
    EXPECT_FALSE(hasLine(b.lines(), "Этап 2. Смотрим какие файлы мы можем залить."));
    EXPECT_EQ(central.zip, (std::vector<ZipRow>{{File, A, 1}}));
}

TEST_F(OrderExchangeTest, StopDuringARefreshLeavesThePartOfTheListBuiltSoFar)
{
    // Fifty orders, so a stop can land partway through the list.
    for (int i = 0; i < 50; ++i)
        central.zip.push_back({std::to_string(i) + ".zip", C, 1});
    RecordingOrderView stopping(10);
    EXPECT_FALSE(a.exchange->refresh(stopping));
    EXPECT_TRUE(a.log.contains("Обновление прервано..."));
    EXPECT_FALSE(a.log.contains("Готово"));
    // The view keeps the 11 rows it received before the stop. refresh returns false and logs the
    // interruption instead of "Готово".
    EXPECT_EQ(stopping.rows().size(), 11u);
}

// Returns whatever reply a test sets and ignores the host, port and log.
class FakePinger : public Pinger {
public:
    PingReply reply;
    PingReply ping(const std::string&, int, LogSink&) override { return reply; }
};

TEST(OrderExchangeProbe, WhereEchoIsNotPermittedAConnectionToThePortDecides)
{
    TempFolder root;
    TransferServer server("ftp", root.path());
    FakePinger pinger;
    // The echo could not be sent because it is not permitted, so the result comes from the TCP
    // probe.
    pinger.reply.sendFailed = pinger.reply.notPermitted = true;
    TcpConnectProbe tcp;
    const auto reachable = OrderExchange::probe(&pinger, &tcp);
    EXPECT_TRUE(reachable("127.0.0.1", server.port()));
    // Port 1 is expected to have no listener, so the connection check fails there.
    EXPECT_FALSE(reachable("127.0.0.1", 1));
    pinger.reply = {};
    pinger.reply.replied = true;
    pinger.reply.ttl = 64;
    // A real echo reply decides on its own. The TCP probe may be null, and the port is not
    // checked.
    EXPECT_TRUE(OrderExchange::probe(&pinger, nullptr)("127.0.0.1", 1));
}

}  // namespace
}  // namespace zt::test
