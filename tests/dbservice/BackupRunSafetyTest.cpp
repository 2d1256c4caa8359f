// The backup and log-truncation runs where they can go wrong: two runs of one server and
// folder at once, Stop while the server keeps silent (at the login, in a stalled BACKUP),
// a run that backs up nothing, and log truncation on servers that refuse TRUNCATE_ONLY.
// The real FreeTDS driver against the TDS stand-in (its BACKUP writes real files), with the
// fault proxy in between where the link must go silent.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dbservice/BackupFixture.h"
#include "dbservice/core/BackupRunLock.h"
#include "dbservice/core/LogTruncation.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "support/FaultProxy.h"
#include "tdsstandin/StandinProcess.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// These are indexes into the profile's database flags. In the run output, 0 is ContingentF, 6 is
// dbProgress and 14 is dbPayment.
constexpr std::size_t Contingent = 0;
constexpr std::size_t Progress7 = 6;
constexpr std::size_t Payment = 14;

// Stop pressed from the test thread.
class StopButton : public Progress {
public:
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}
    bool stopRequested() const override { return pressed; }
    std::atomic<bool> pressed{false};
};

struct RealServerClient {
    OdbcSqlClient odbc;
};

// Base classes are built in declaration order. RealServerClient comes first, so odbc exists before
// BackupFixture's constructor receives its address.
class BackupRunSafety : public RealServerClient, public BackupFixture, public ::testing::Test {
protected:
    // Passing &odbc makes useSql route the modules through the real ODBC driver instead of the
    // scripted client.
    BackupRunSafety() : BackupFixture(&odbc) {}

    // extraRules come first; then BACKUP (after backupDelay) writing 64 KiB and its verification.
    void startServer(const std::string& extraRules = "", int backupDelayMs = 0)
    {
        const std::string delay = backupDelayMs > 0 ? R"("delay_ms": )" + std::to_string(backupDelayMs) + "," : "";
        const auto script = folder.write("script.json", R"({"rules": [)" + extraRules + R"(
            {"regex": "BACKUP DATABASE \\[\\w+\\] TO  DISK = N'[^']*' WITH[\\s\\S]*", )" + delay + R"(
             "effect": {"kind": "backup", "bytes": 65536}},
            {"regex": "RESTORE VERIFYONLY FROM DISK = N'[^']*'", "effect": {"kind": "verify"}}]})");
        standin = std::make_unique<StandinProcess>(
            std::vector<fs::path>{script},
            std::vector<std::string>{"--disk-map", "D:\\SQLBackup=" + serverFolder().string()});
        login = {"127.0.0.1," + std::to_string(standin->port()), "sa", "secret"};
    }

    std::string file(const std::string& database) const { return login.server + "_" + database + "_05_03_2024"; }

    BackupRunResult run(const BackupProfile& p, Progress& progress)
    {
        return BaseBackUp(context, pane, progress).runBackup(login, p, observer);
    }

    bool waitForBatches(std::size_t count, std::chrono::seconds limit = 30s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (standin->batchTexts().size() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    std::unique_ptr<StandinProcess> standin;
    RecordingBackupObserver observer;
};

// The first run stalls 1.5 s in its BACKUP. Once its batch has arrived, it holds the lock, so the
// second run in the same process is the one that must be refused.
TEST_F(BackupRunSafety, ASecondRunOfTheSameServerAndFolderRefusesAndTouchesNothing)
{
    startServer("", 1500);
    // The pre-existing file is the day's backup. The first run sets it aside as ".previous" before
    // sending BACKUP, and the second run must leave that copy in place.
    folder.write("server/" + file("ContingentF"), "the day's verified backup");
    const auto p = backupProfile({Contingent});
    StopButton never;
    auto first = std::async(std::launch::async, [&] {
        RecordingLogSink firstPane;
        return BaseBackUp(context, firstPane, never).runBackup(login, p, observer);
    });
    ASSERT_TRUE(waitForBatches(1)) << standin->diagnostics();

    const auto second = run(p, never);

    EXPECT_TRUE(second.busy);
    EXPECT_FALSE(second.succeeded());
    // Both runs live in one process, so the holder named in the refusal is this process's own pid.
    EXPECT_TRUE(paneMentions("уже выполняется (процесс " + std::to_string(::getpid()) + ")"));
    EXPECT_EQ(standin->batchTexts().size(), 1u) << "the second run sent nothing";
    EXPECT_TRUE(fs::exists(serverFolder() / (file("ContingentF") + ".previous")))
        << "the second run left the first run's set-aside backup alone";
    EXPECT_TRUE(first.get().succeeded());
    EXPECT_EQ(sizeOf(destination() / file("ContingentF")), 65536);

    // Runs only after first.get() has returned, so a third refusal would mean the lock outlived
    // its run.
    const auto third = run(p, never);
    EXPECT_FALSE(third.busy) << "the lock goes with the run that held it";
}

TEST_F(BackupRunSafety, TheLockNamesItsHolderAndDiesWithIt)
{
    BackupRunLock held(folder.path(), Server, serverFolder());
    ASSERT_TRUE(held.take());
    // A trailing '/' names the same folder, so this lock must collide with the one already held. A
    // different server name gets a lock of its own.
    BackupRunLock sameFolderOtherSpelling(folder.path(), Server, serverFolder().string() + "/");
    EXPECT_FALSE(sameFolderOtherSpelling.take());
    EXPECT_EQ(sameFolderOtherSpelling.holder(), std::to_string(::getpid()));
    BackupRunLock otherServer(folder.path(), "OTHER", serverFolder());
    EXPECT_TRUE(otherServer.take());

    // A holder killed outright: the kernel lets go of the lock.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child writes to the pipe only after it has tried the lock. The parent's blocking read
    // therefore guarantees that the failed take below meets a live holder rather than a race.
    const pid_t child = ::fork();
    if (child == 0) {
        BackupRunLock inChild(folder.path(), "KILLED", serverFolder());
        const char held = inChild.take() ? '1' : '0';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    char childHolds = 0;
    ASSERT_EQ(::read(ready[0], &childHolds, 1), 1);
    ASSERT_EQ(childHolds, '1');
    BackupRunLock waiting(folder.path(), "KILLED", serverFolder());
    EXPECT_FALSE(waiting.take());
    EXPECT_EQ(waiting.holder(), std::to_string(child));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Runs after waitpid, when the child is gone for certain. The take succeeds although the child
    // never released anything.
    EXPECT_TRUE(waiting.take());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(BackupRunSafety, StopInAStalledBackupEndsTheRunAndKeepsTheDaysBackup)
{
    // A 120 s BACKUP delay cannot be waited out within the 20 s limit below, so Stop must cut the
    // wait on the server short.
    startServer("", 120000);
    folder.write("server/" + file("ContingentF"), "the day's verified backup");
    StopButton stop;
    auto running = std::async(std::launch::async, [&] { return run(backupProfile({Contingent, Progress7}), stop); });
    ASSERT_TRUE(waitForBatches(1)) << standin->diagnostics();

    stop.pressed = true;
    ASSERT_EQ(running.wait_for(20s), std::future_status::ready) << "Stop did not end the wait on the server";
    const auto result = running.get();

    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.succeeded());
    // The database in progress ends as Stopped. The one never reached stays NotRun and is named in
    // the pane.
    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Stopped);
    EXPECT_EQ(result.outcomes[Progress7], DatabaseOutcome::NotRun);
    // The stalled BACKUP never wrote, so the day's earlier file must still hold its old text.
    EXPECT_EQ(folder.read("server/" + file("ContingentF")), "the day's verified backup");
    EXPECT_TRUE(paneMentions("Бэкап не производился: dbProgress"));
    EXPECT_TRUE(events.texts().empty() || events.texts().back().find("Произвел") == std::string::npos);
}

TEST_F(BackupRunSafety, StopWhileTheServerIsSilentAtTheLoginEndsTheRun)
{
    startServer();
    FaultProxy proxy(standin->port());
    // The proxy accepts the connection but passes no bytes, so the login itself hangs. The 300 ms
    // sleep gives the run time to reach that point.
    proxy.stall();
    login.server = "127.0.0.1," + std::to_string(proxy.port());
    StopButton stop;
    auto running = std::async(std::launch::async, [&] { return run(backupProfile({Contingent}), stop); });
    std::this_thread::sleep_for(300ms);

    stop.pressed = true;
    ASSERT_EQ(running.wait_for(20s), std::future_status::ready) << "Stop did not end the login";
    const auto result = running.get();

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Stopped);
    proxy.pass();
}

// An empty selection must fail and say so. It sends no batch at all, not even a login-time query.
TEST_F(BackupRunSafety, ARunThatBacksUpNothingIsNoSuccess)
{
    startServer();
    StopButton never;
    const auto nothingChosen = run(backupProfile({}), never);
    EXPECT_FALSE(nothingChosen.succeeded());
    EXPECT_TRUE(paneMentions("Не выбрано ни одной базы: бэкап не производился."));
    EXPECT_TRUE(standin->batchTexts().empty());
}

TEST_F(BackupRunSafety, LogTruncationKeepsTheBackupChainOnServersThatRefuseTruncateOnly)
{
    // The script reports version 15, answers the recovery-model queries, and answers any batch
    // containing TRUNCATE_ONLY with error 155. An attempt to use it would therefore fail visibly.
    startServer(R"json(
        {"sql": "SELECT CAST(SERVERPROPERTY('ProductVersion') AS nvarchar(128)) AS ProductVersion",
         "results": [{"columns": [{"name": "ProductVersion", "type": "nvarchar"}], "rows": [["15.0.2000.5"]]}]},
        {"sql": "SELECT recovery_model_desc FROM sys.databases WHERE name = N'ContingentF'",
         "results": [{"columns": [{"name": "recovery_model_desc", "type": "nvarchar"}], "rows": [["SIMPLE"]]}]},
        {"sql": "SELECT recovery_model_desc FROM sys.databases WHERE name = N'dbProgress'",
         "results": [{"columns": [{"name": "recovery_model_desc", "type": "nvarchar"}], "rows": [["FULL"]]}]},
        {"regex": "[\\s\\S]*TRUNCATE_ONLY[\\s\\S]*", "error": {"number": 155,
         "message": "'TRUNCATE_ONLY' is not a recognized BACKUP option."}},
        {"regex": "CHECKPOINT\\nDBCC SHRINKFILE \\( 2 \\)"},)json");
    StopButton never;

    const auto result = BaseBackUp(context, pane, never)
                            .runLogTruncation(login, backupProfile({Contingent, Progress7, Payment}), observer);

    const auto batches = standin->batchTexts();
    // The expected trace has four batches: 0 asks the version, 1 asks ContingentF's model
    // (SIMPLE), 2 is its checkpoint and shrink, and 3 asks dbProgress's model (FULL). FULL sends
    // nothing further, and dbPayment is never asked about.
    ASSERT_EQ(batches.size(), 4u) << standin->diagnostics();
    EXPECT_EQ(batches[0], LogTruncation::versionStatement()) << "the version is asked once per run";
    EXPECT_EQ(batches[2], LogTruncation::checkpointShrinkStatement("ContingentF"));
    EXPECT_EQ(batches[3], LogTruncation::recoveryModelStatement("dbProgress"));
    for (const auto& batch : batches)
        EXPECT_EQ(batch.find("TRUNCATE_ONLY"), std::string::npos) << batch;
    EXPECT_EQ(result.outcomes[Contingent], DatabaseOutcome::Done);
    EXPECT_EQ(result.outcomes[Progress7], DatabaseOutcome::Failed) << "a log not emptied is not done";
    EXPECT_EQ(result.outcomes[Payment], DatabaseOutcome::NotRun);
    EXPECT_TRUE(paneMentions("Модель восстановления SIMPLE: выполнены CHECKPOINT и сжатие файла лога."));
    EXPECT_TRUE(paneMentions("База dbProgress в модели восстановления FULL: лог освобождается только бэкапом журнала"));
}

TEST_F(BackupRunSafety, ServersThatAcceptTruncateOnlyGetTheStatementAsWritten)
{
    // Version 9 accepts TRUNCATE_ONLY, so no recovery model is asked for. The expected batches are
    // the version query and one truncation statement per chosen database, three in all.
    startServer(R"json(
        {"sql": "SELECT CAST(SERVERPROPERTY('ProductVersion') AS nvarchar(128)) AS ProductVersion",
         "results": [{"columns": [{"name": "ProductVersion", "type": "nvarchar"}], "rows": [["9.00.5000.00"]]}]},
        {"regex": "BACKUP LOG \\w+ WITH TRUNCATE_ONLY\\nDBCC SHRINKFILE \\( 2 \\)"},)json");
    StopButton never;

    const auto result =
        BaseBackUp(context, pane, never).runLogTruncation(login, backupProfile({Contingent, Progress7}), observer);

    const auto batches = standin->batchTexts();
    ASSERT_EQ(batches.size(), 3u) << standin->diagnostics();
    EXPECT_EQ(batches[1], BaseBackUp::truncateStatement("ContingentF"));
    EXPECT_EQ(batches[2], BaseBackUp::truncateStatement("dbProgress"));
    EXPECT_EQ(result.count(DatabaseOutcome::Done), 2u);
}

// Only major versions 8 and 9 accept TRUNCATE_ONLY; 10 and above do not. An empty, non-numeric or
// malformed text such as "9x.1" must also come out false. wayFor accepts only the exact model
// names; anything else, such as "simple; drop", is Unknown.
TEST(LogTruncationWays, VersionsAndRecoveryModels)
{
    struct Case {
        const char* version;
        bool truncateOnly;
    } versions[] = {{"8.00.2039", true}, {"9.00.5000.00", true}, {"10.50.1600.1", false},
                    {"16.0.1000.6", false}, {"", false},          {"abc", false},          {"9x.1", false}};
    for (const auto& c : versions)
        EXPECT_EQ(LogTruncation::acceptsTruncateOnly(LogTruncation::majorVersion(c.version)), c.truncateOnly)
            << c.version;
    EXPECT_EQ(LogTruncation::wayFor("SIMPLE"), LogTruncationWay::CheckpointShrink);
    EXPECT_EQ(LogTruncation::wayFor("FULL"), LogTruncationWay::NeedsLogBackup);
    EXPECT_EQ(LogTruncation::wayFor("BULK_LOGGED"), LogTruncationWay::NeedsLogBackup);
    EXPECT_EQ(LogTruncation::wayFor("simple; drop"), LogTruncationWay::Unknown);
}

}  // namespace
}  // namespace zt::test
