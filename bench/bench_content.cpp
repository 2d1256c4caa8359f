// Content transfer benchmarks, each a ratio against a reference measured in the same run
// (alternating runs, median of each):
//   bench_content download [MiB=1024] [runs=3]   one large file from loopback servers by
//       FTP (pyftpdlib) and HTTP (lighttpd): the program's adapters / the curl program
//   bench_content small [files=1000] [runs=3]    many small files over one FTP session:
//       the download module's per-file steps / curl fetching the same list in one call
//   bench_content skip [products=10000] [runs=3] a distribution pass that finds every
//       product present in 3 content folders / rsync -a --ignore-existing --dry-run
// A ratio above 1 means the program is faster (throughput), below 1 slower. The output
// ends with "ratio: <value>", the lowest ratio of the mode.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "content/core/ContentDistribution.h"
#include "content/core/DistributionView.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"
#include "platform/LogSink.h"
#include "platform/Progress.h"
#include "platform/SoundPlayer.h"
#include "platform/SqlClient.h"
#include "platform/curl/CurlFtpClient.h"
#include "platform/curl/CurlHttpClient.h"
#include "support/TransferServers.h"
#include "Median.h"

// This is the environment passed to each posix_spawnp child, so curl and rsync see the same
// variables, PATH included.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Returns the wall time of one call to work, on the steady clock.
double seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts a program found on PATH and waits for it. Its standard output goes to /dev/null so it
// does not mix with the benchmark's lines, while standard error is kept. The argv pointers come
// from the strings in arguments, which outlive the child's start. A failure to start, a signal or
// a non-zero exit throws.
void runProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed");
}

// Writes exactly bytes bytes from a fixed seed, with the last block cut short: 1.5 MiB becomes one
// full 1 MiB block and one of 0.5 MiB. Parent folders are created first.
void writeRandom(const fs::path& path, std::size_t bytes)
{
    fs::create_directories(path.parent_path());
    std::vector<char> block(1 << 20);
    std::mt19937_64 generator(7);
    std::ofstream out(path, std::ios::binary);
    while (bytes > 0) {
        for (std::size_t j = 0; j < block.size(); j += 8) {
            auto value = generator();
            std::copy_n(reinterpret_cast<const char*>(&value), 8, block.data() + j);
        }
        const std::size_t n = std::min(bytes, block.size());
        out.write(block.data(), static_cast<std::streamsize>(n));
        bytes -= n;
    }
}

using zt::bench::median;

// The lowest ratio measured, printed last.
double lowestRatio = 0;

// Alternates the two, prints each pair, returns median(reference) / median(ours).
double compare(const char* what, int runs, const std::function<void()>& ours, const std::function<void()>& reference)
{
    // Each run times ours, then the reference, so any drift in caching or load over the runs
    // reaches both sides.
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(seconds(ours));
        b.push_back(seconds(reference));
        std::printf("%s run %d: ours %.3f s, reference %.3f s\n", what, i + 1, a.back(), b.back());
    }
    // A time ratio of reference over ours is a speed ratio: ours at 2 s and reference at 3 s give
    // 1.5, meaning the program is faster.
    const double ratio = median(b) / median(a);
    std::printf("%s: median ours %.3f s, reference %.3f s, ratio (speed ours / reference) %.3f\n", what, median(a),
                median(b), ratio);
    // Zero marks that no ratio has been recorded yet, so the first comparison sets the value and
    // later ones can only lower it.
    lowestRatio = lowestRatio == 0 ? ratio : std::min(lowestRatio, ratio);
    return ratio;
}

// The user Filial with no password, in passive mode, is the same login curl gets from "-u Filial:"
// in the reference.
zt::FtpLogin loginFor(int port)
{
    zt::FtpLogin login;
    login.host = "127.0.0.1";
    login.port = port;
    login.user = "Filial";
    login.passive = true;
    return login;
}

void benchDownload(std::size_t mebibytes, int runs, const fs::path& work)
{
    // The file sits under server/content and both servers are given the server folder, so FTP and
    // HTTP fetch the same bytes.
    writeRandom(work / "server/content/big.zip", mebibytes << 20);
    zt::test::TransferServer ftp("ftp", work / "server");
    zt::test::Lighttpd web(work / "server", work);
    const fs::path target = work / "download/big.zip";
    fs::create_directories(target.parent_path());
    zt::NullProgress progress;
    compare("FTP download", runs,
            [&] {
                fs::remove(target);
                zt::CurlFtpClient client;
                client.connect(loginFor(ftp.port()));
                client.changeDirectory("content");
                client.retrieve("big.zip", target.string(), progress);
            },
            [&] {
                fs::remove(target);
                runProgram({"curl", "-s", "-u", "Filial:", "-o", target.string(), ftp.url("/content/big.zip")});
            });
    compare("HTTP download", runs,
            [&] {
                fs::remove(target);
                zt::CurlHttpClient client;
                zt::HttpRequest request;
                request.url = web.url("/content/big.zip");
                request.resume = true;
                client.download(request, target.string(), progress);
            },
            [&] {
                fs::remove(target);
                runProgram({"curl", "-s", "-o", target.string(), web.url("/content/big.zip")});
            });
}

void benchSmallFiles(int files, int runs, const fs::path& work)
{
    std::vector<std::string> names;
    fs::create_directories(work / "server/forsend");
    for (int i = 0; i < files; ++i) {
        // Names start at 400000.zip. Each file holds a short non-empty text, so the size test
        // below lets every file through.
        names.push_back(std::to_string(400000 + i) + ".zip");
        std::ofstream(work / "server/forsend" / names.back()) << "small product " << i;
    }
    zt::test::TransferServer ftp("ftp", work / "server");
    const fs::path target = work / "download";
    zt::NullProgress progress;
    const fs::path config = work / "curl-list.txt";
    {
        // The curl config file has one url and output pair per file, which lets the reference
        // fetch the whole list in a single curl process.
        std::ofstream list(config);
        for (const auto& name : names)
            list << "url = \"" << ftp.url("/forsend/" + name) << "\"\noutput = \"" << (target / name).string()
                 << "\"\n";
    }
    compare("1000 small files over FTP", runs,
            [&] {
                fs::remove_all(target);
                fs::create_directories(target);
                zt::CurlFtpClient client;
                client.connect(loginFor(ftp.port()));
                client.changeDirectory("forsend");
                for (const auto& name : names)
                    if (client.size(name) > 0)  // the download module asks the size first
                        client.retrieve(name, (target / name).string(), progress);
            },
            [&] {
                fs::remove_all(target);
                fs::create_directories(target);
                runProgram({"curl", "-s", "-u", "Filial:", "--ftp-method", "singlecwd", "-K", config.string()});
            });
}

// The parts of the application a distribution pass uses, doing nothing.
struct QuietContext {
    // Every SQL call returns an empty result or 0 and does nothing.
    struct NoSql : zt::SqlClient {
        zt::SqlResult open(const std::string&, const std::string&, const zt::SqlOptions&) override { return {}; }
        std::int64_t execute(const std::string&, const std::string&, const zt::SqlOptions&) override { return 0; }
        void executeInTransaction(const std::string&, const std::vector<std::string>&, const zt::SqlOptions&) override {}
        void cancel() override {}
    };
    struct NoDialogs : zt::Dialogs {
        int showDialog(const zt::DialogRequest&) override { return 1; }
    };
    struct NoLauncher : zt::Launcher {
        // Launch requests report success without starting anything.
        bool openDocument(const std::string&) override { return true; }
        bool startProgram(const std::string&, const std::vector<std::string>&, const std::string&) override
        {
            return true;
        }
        zt::ProgramRunResult runProgram(const zt::ProgramRun&) override { return {}; }
    };
    struct NoSound : zt::SoundPlayer {
        void play(const std::string&) override {}
    };
    struct NoEvents : zt::EventRecorder {
        void sendlog(const std::string&) override {}
    };
    zt::Settings settings;
    zt::ConnectionProfile profile;
    zt::Session session;
    NoSql sql;
    NoDialogs dialogs;
    zt::NullLogSink log;
    zt::SystemClock clock;
    NoLauncher launcher;
    NoSound sound;
    NoEvents events;
    // Members are built in declaration order, so context comes last and takes references to
    // members that are already built.
    zt::AppContext context{"/", settings, profile, session, sql, sql, dialogs, log, clock, launcher, sound, events};
};

struct QuietView : zt::DistributionView {
    void clearLog() override {}
    void showFiles(const std::vector<std::string>&) override {}
    void select(int, int) override {}
    void showPairs(std::int64_t, std::int64_t) override {}
    // Hands out the view's own progress member, which lives as long as the view.
    zt::Progress& copyProgress() override { return progress; }
    zt::NullProgress progress;
};

void benchSkipPass(int products, int runs, const fs::path& work)
{
    QuietContext quiet;
    // Sets up three content folders, content1 to content3, under the work folder.
    for (int f = 1; f <= 3; ++f)
        quiet.settings.contentFolders.push_back((work / ("content" + std::to_string(f))).string());
    fs::create_directories(work / "download");
    // Each product, from 100000.zip upward, is written to the download folder and to all three
    // content folders, so with skipExisting every product is found present.
    for (int i = 0; i < products; ++i) {
        const std::string name = std::to_string(100000 + i) + ".zip";
        std::ofstream(work / "download" / name) << i;
        for (const auto& folder : quiet.settings.contentFolders) {
            fs::create_directories(folder);
            std::ofstream(fs::path(folder) / name) << i;
        }
    }
    // The distribution is built once, outside the timed work, so only freshPass is timed in each
    // run.
    zt::ContentDistribution distribution(quiet.context, quiet.log);
    zt::DistributionOptions options;
    options.source = (work / "download").string();
    options.skipExisting = true;
    QuietView view;
    compare("Skip pass over 3 folders", runs, [&] { distribution.freshPass(options, view); },
            [&] {
                for (const auto& folder : quiet.settings.contentFolders)
                    runProgram({"rsync", "-a", "--ignore-existing", "--dry-run", (work / "download").string() + "/",
                                folder + "/"});
            });
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // A missing or zero count picks the mode's default; runs default to 3.
    const long count = argc > 2 ? std::stol(argv[2]) : 0;
    const int runs = argc > 3 ? std::stoi(argv[3]) : 3;
    const fs::path work = fs::temp_directory_path() / ("bench_content-" + std::to_string(getpid()));
    fs::create_directories(work);
    // Status is 2 for an unknown mode and 1 when a benchmark throws. The work folder is removed in
    // every case, and the ratio line is printed only on success.
    int status = 0;
    try {
        if (mode == "download")
            benchDownload(static_cast<std::size_t>(count > 0 ? count : 1024), runs, work);
        else if (mode == "small")
            benchSmallFiles(static_cast<int>(count > 0 ? count : 1000), runs, work);
        else if (mode == "skip")
            benchSkipPass(static_cast<int>(count > 0 ? count : 10000), runs, work);
        else {
            std::fprintf(stderr, "usage: bench_content download|small|skip [count] [runs]\n");
            status = 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_content: %s\n", error.what());
        status = 1;
    }
    fs::remove_all(work);
    if (status == 0)
        std::printf("ratio: %.3f\n", lowestRatio);
    return status;
}
