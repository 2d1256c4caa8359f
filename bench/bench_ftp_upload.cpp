// Upload benchmark: one large file to a loopback FTP server (pyftpdlib) with the program's
// adapter (CurlFtpClient::store: a temporary name, SIZE, rename) against the curl program
// (curl -T) sending the same file to the same server, alternating runs, median of each.
//
//   bench_ftp_upload [MiB=1024] [runs=3]
//
// The output ends with "ratio: <value>", the median time of ours / the median time of
// curl: 1.05 or less means the adapter keeps at least 0.95 of curl's throughput.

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

#include "TemporaryFolder.h"
#include "platform/Progress.h"
#include "platform/curl/CurlFtpClient.h"
#include "support/TransferServers.h"
#include "Median.h"

// The POSIX environment block, passed to posix_spawnp so the spawned program gets this process's
// variables.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Wall time of `work` on the steady clock. If `work` throws, the exception propagates and no time
// is returned.
double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Starts a program found on PATH and waits for it, throwing if it cannot start or does not exit
// with 0. The argv pointers point into `arguments`, which outlive the call.
void runProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's standard output goes to /dev/null, so its error messages still reach the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno; any nonzero value means the
    // child never started.
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Being killed by a signal counts as a failure just like a nonzero exit code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed");
}

// Random bytes, so that no layer can shortcut the data.
void writeRandom(const fs::path& path, std::uintmax_t bytes)
{
    std::vector<char> block(1 << 20);
    std::mt19937_64 generator(11);
    std::ofstream out(path, std::ios::binary);
    while (bytes > 0) {
        for (std::size_t j = 0; j < block.size(); j += 8) {
            const auto value = generator();
            std::copy_n(reinterpret_cast<const char*>(&value), 8, block.data() + j);
        }
        // Every block but the last is written whole. For example, 1.5 MiB is written as 1 MiB and
        // then 0.5 MiB, and the loop ends at exactly 0.
        const auto n = std::min<std::uintmax_t>(bytes, block.size());
        out.write(block.data(), static_cast<std::streamsize>(n));
        bytes -= n;
    }
    // Stream failure flags stay set once raised, so one check after the loop catches a failed
    // write anywhere.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

using zt::bench::median;

}  // namespace

int main(int argc, char* argv[])
{
    const std::uintmax_t mebibytes = argc > 1 ? std::stoull(argv[1]) : 1024;
    // runs is clamped to at least 1, so the medians are never taken over empty vectors.
    const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 3;
    try {
        zt::bench::TemporaryFolder work("bench-ftp-upload");
        const fs::path source = work.path() / "big.zip";
        const fs::path root = work.path() / "server";
        fs::create_directories(root / "Exchange");
        // Shifting by 20 turns MiB into bytes: 1024 << 20 = 1,073,741,824.
        writeRandom(source, mebibytes << 20);
        // The size read back from disk is what each upload must match exactly.
        const std::uintmax_t bytes = fs::file_size(source);
        const fs::path uploaded = root / "Exchange/big.zip";
        zt::test::TransferServer ftp("ftp", root, {}, "filial", "demo");
        zt::FtpLogin login;
        login.host = "127.0.0.1";
        login.port = ftp.port();
        login.user = "filial";
        login.password = "demo";
        login.passive = true;  // as curl
        zt::NullProgress progress;

        // Removes the uploaded file after verifying it, so the next upload starts with no target
        // and a leftover file cannot pass the next check.
        auto check = [&](const char* who) {
            if (!fs::exists(uploaded) || fs::file_size(uploaded) != bytes)
                throw std::runtime_error(std::string(who) + " did not upload the whole file");
            fs::remove(uploaded);
        };
        std::vector<double> ours, curl;
        auto runOurs = [&] {
            ours.push_back(seconds([&] {
                // The client is created, connected and disconnected inside the timed lambda, so
                // our time covers the login and teardown that curl's own process also pays.
                zt::CurlFtpClient client;
                client.connect(login);
                client.changeDirectory("Exchange");
                client.store(source.string(), "big.zip", progress);
                client.disconnect();
            }));
            check("CurlFtpClient::store");
        };
        auto runCurl = [&] {
            curl.push_back(seconds([&] {
                // -s silences curl's progress output while -S still prints errors; -T sends the
                // local file to the given URL.
                runProgram({"curl", "-s", "-S", "-u", "filial:demo", "-T", source.string(),
                            ftp.url("/Exchange/big.zip")});
            }));
            check("curl -T");
        };
        // Each goes first in every other run, so neither always meets the other's write-back.
        for (int i = 0; i < runs; ++i) {
            if (i % 2 == 0) {
                runOurs();
                runCurl();
            } else {
                runCurl();
                runOurs();
            }
            std::printf("run %d: ours %.3f s, curl %.3f s\n", i + 1, ours.back(), curl.back());
        }
        // A ratio of medians, not a median of per-run ratios. For example, ours at 10.2 s and curl
        // at 10.0 s gives 1.020.
        const double ratio = median(ours) / median(curl);
        const double mib = static_cast<double>(bytes) / (1 << 20);
        std::printf("upload of %.0f MiB: median ours %.3f s (%.1f MiB/s), curl %.3f s (%.1f MiB/s)\n", mib,
                    median(ours), mib / median(ours), median(curl), mib / median(curl));
        std::printf("ratio (time ours / curl; goal <= 1.05): %.3f\n", ratio);
        std::printf("ratio: %.3f\n", ratio);
    } catch (const std::exception& error) {
        // Any failure (server start, upload, or size mismatch) ends with status 1 and prints no
        // ratio line.
        std::fprintf(stderr, "bench_ftp_upload: %s\n", error.what());
        return 1;
    }
    return 0;
}
