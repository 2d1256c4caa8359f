// The backup module's two costs, each against a reference measured in the same run:
//  1. its copy step (copy under a temporary name, size check) on one large backup file,
//     against cp, alternating: median throughput ratio ours / cp;
//  2. a backup run of all fifteen databases against the TDS stand-in (BACKUP and RESTORE
//     VERIFYONLY through unixODBC + FreeTDS, files written by the stand-in), against the same
//     thirty statements sent bare through the same client: median time ratio module / bare.
// Usage: bench_backup [copy MiB, default 2048] [copy runs, default 5] [backup rounds, default 7]
//                     [folder, default /tmp]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "dbservice/core/BackupCopy.h"
#include "dbservice/core/BaseBackUp.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SoundPlayer.h"
#include "platform/odbc/OdbcSqlClient.h"
#include "tdsstandin/StandinProcess.h"
#include "Median.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using zt::bench::median;

// Writes the given number of MiB of pseudo-random bytes from a fixed seed, so every run copies the
// same content. The 1 MiB block is refilled with 131072 eight-byte values each time, so blocks
// differ from one another.
void makeFile(const fs::path& path, std::size_t mebibytes)
{
    std::vector<char> block(1 << 20);
    std::mt19937_64 generator(7);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < mebibytes; ++i) {
        for (std::size_t j = 0; j < block.size(); j += 8) {
            auto value = generator();
            std::copy_n(reinterpret_cast<const char*>(&value), 8, block.data() + j);
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

// Times cp as a separate process, so its start-up counts in its time. The child exits with 127
// when cp cannot be started, which the status check turns into an exception like any other cp
// failure. "--" keeps a path that starts with a dash from being read as an option.
double timeCp(const fs::path& source, const fs::path& target)
{
    auto start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        execlp("cp", "cp", "--", source.c_str(), target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cp failed");
    return seconds(start);
}

// The log pane and progress are null sinks, so only the copy itself is timed.
double timeCopyStep(const fs::path& source, const fs::path& target)
{
    zt::NullLogSink pane;
    zt::NullProgress progress;
    auto start = Clock::now();
    zt::BackupCopy(pane, progress).run(source, target, false);
    return seconds(start);
}

void benchCopy(const fs::path& folder, std::size_t mebibytes, int runs)
{
    const auto source = folder / "server_ContingentF_05_03_2024";
    const auto target = folder / "copies";
    fs::create_directories(target);
    makeFile(source, mebibytes);
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        // Each copy starts with no file at its target, so both sides write a new file instead of
        // overwriting one.
        fs::remove(target / "cp.bak");
        fs::remove(target / source.filename());
        // Flushing dirty pages before each timed copy keeps the write-back of the earlier file
        // from being charged to the next copy.
        sync();
        const double cp = timeCp(source, target / "cp.bak");
        fs::remove(target / "cp.bak");
        sync();
        const double ours = timeCopyStep(source, target / source.filename());
        // Throughput is size over time, so cp's time over ours gives the throughput ratio ours /
        // cp. With 2048 MiB, cp at 4 s (512 MiB/s) and ours at 5 s (410 MiB/s) give 0.8.
        ratios.push_back(cp / ours);
        std::printf("copy run %d: copy step %.0f MiB/s, cp %.0f MiB/s, ratio %.3f\n", run + 1, mebibytes / ours,
                    mebibytes / cp, ratios.back());
    }
    std::printf("copy step / cp median throughput ratio: %.3f (%zu MiB, %d runs)\n", median(ratios), mebibytes, runs);
}

// One object serves as the dialogs, launcher, sound player and event recorder. Every dialog gets
// 1, the launcher reports that nothing started, and sounds and events are dropped.
class Quiet : public zt::Dialogs, public zt::Launcher, public zt::SoundPlayer, public zt::EventRecorder {
public:
    int showDialog(const zt::DialogRequest&) override { return 1; }
    bool openDocument(const std::string&) override { return false; }
    bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override { return false; }
    zt::ProgramRunResult runProgram(const zt::ProgramRun&) override { return {}; }
    void play(const std::string&) override {}
    void sendlog(const std::string&) override {}
};

double benchBackupRun(const fs::path& folder, int rounds)
{
    const fs::path serverFolder = folder / "server";
    fs::create_directories(serverFolder);
    const auto script = folder / "backup.json";
    // The server started below answers each matching BACKUP with a 64 KiB backup effect and each
    // RESTORE VERIFYONLY with a verify. Its disk map sends D:\SQLBackup to the server folder, so
    // backup files land where clear() removes them.
    std::ofstream(script) << R"({"rules": [
        {"regex": "BACKUP DATABASE \\[\\w+\\] TO  DISK = N'[^']*' WITH[\\s\\S]*", "effect": {"kind": "backup", "bytes": 65536}},
        {"regex": "RESTORE VERIFYONLY FROM DISK = N'[^']*'", "effect": {"kind": "verify"}}]})";
    zt::test::StandinProcess standin({script}, {"--disk-map", "D:\\SQLBackup=" + serverFolder.string()});

    zt::Settings settings;
    zt::ConnectionProfile profile;
    zt::Session session;
    zt::OdbcSqlClient sql;
    Quiet quiet;
    zt::NullLogSink log;
    zt::SystemClock clock;
    zt::AppContext context{folder, settings, profile, session, sql, sql, quiet, log, clock, quiet, quiet, quiet};
    const zt::ServerLogin login{"127.0.0.1," + std::to_string(standin.port()), "sa", "pw"};

    // The profile selects every database and uses the mapped D:\SQLBackup path, so the module's
    // statements hit the same rules as the bare ones.
    zt::BackupProfile backup;
    backup.databases.fill(true);
    backup.localPath = "D:\\SQLBackup\\";
    backup.location = zt::DatabaseLocation::OtherComputer;
    backup.networkPath = serverFolder.string() + "/";
    backup.copy = false;
    const zt::LocalDateTime today = clock.now();
    // The bare reference sends the module's own BACKUP and verify texts, two per database. They
    // are built by the same helpers from the same date, so both halves of a round ask the server
    // for the same work.
    std::vector<std::string> statements;
    for (const auto& database : zt::BackupDatabases::all()) {
        const std::string file = backup.localPath + zt::BaseBackUp::backupFileName(login.server, database.name, today);
        statements.push_back(zt::BaseBackUp::backupStatement(database.name, file));
        statements.push_back(zt::BaseBackUp::verifyStatement(file));
    }
    auto clear = [&] {
        fs::remove_all(serverFolder);
        fs::create_directories(serverFolder);
    };

    std::vector<double> ratios;
    zt::NullProgress progress;
    zt::BackupObserver silent;
    for (int round = 0; round < rounds; ++round) {
        // The server folder is emptied before each half, so neither half starts with the other's
        // backup files.
        clear();
        auto start = Clock::now();
        for (const auto& statement : statements)
            sql.execute(zt::ServerQuery::connectionString(login), statement);
        const double bare = seconds(start);
        clear();
        start = Clock::now();
        const auto result = zt::BaseBackUp(context, log, progress).runBackup(login, backup, silent);
        const double module = seconds(start);
        // A failed run would end early and look fast, so it stops the benchmark instead of
        // yielding a ratio.
        if (!result.succeeded())
            throw std::runtime_error("the backup run failed");
        // Above 1 the module is slower than the bare round trips: 45 ms against 30 ms gives 1.5.
        ratios.push_back(module / bare);
        std::printf("backup round %d: module %.1f ms, bare round trips %.1f ms, ratio %.3f\n", round + 1,
                    module * 1000, bare * 1000, ratios.back());
    }
    std::printf("15-database backup run / bare round trips median time ratio: %.3f (%d rounds)\n", median(ratios),
                rounds);
    return median(ratios);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::size_t mebibytes = argc > 1 ? std::stoul(argv[1]) : 2048;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    const int rounds = argc > 3 ? std::stoi(argv[3]) : 7;
    // The process id keeps parallel runs from sharing one folder. The folder is removed both on
    // success and on failure.
    const fs::path folder = fs::path(argc > 4 ? argv[4] : "/tmp") / ("zt-bench-backup-" + std::to_string(getpid()));
    fs::create_directories(folder);
    try {
        // The backup run goes first. The last "ratio:" line repeats its result, while the copy
        // benchmark only prints its own lines.
        const double runRatio = benchBackupRun(folder, rounds);
        benchCopy(folder, mebibytes, runs);
        std::printf("ratio: %.3f\n", runRatio);  // the backup run's time against its bare round trips
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_backup: %s\n", error.what());
        fs::remove_all(folder);
        return 1;
    }
    fs::remove_all(folder);
    return 0;
}
