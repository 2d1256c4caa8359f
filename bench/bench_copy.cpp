// Throughput of CopyFileWithProgress against cp on the same file, alternating runs.
// Usage: bench_copy [size in MiB, default 1024] [runs, default 7] [folder, default /tmp]
// Prints each run and the median ratio ours / cp (1.0 = as fast as cp).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/FileCopy.h"
#include "platform/Progress.h"
#include "Median.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes the source as `mebibytes` blocks of 1 MiB each, so the file is exactly mebibytes ×
// 1,048,576 bytes (1024 gives 1 GiB). The blocks are filled from a fixed-seed generator, so every
// run of the program writes the same pseudo-random content.
void makeSource(const std::filesystem::path& path, std::size_t mebibytes)
{
    std::vector<char> block(1 << 20);
    std::mt19937_64 generator(42);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < mebibytes; ++i) {
        for (std::size_t j = 0; j < block.size(); j += 8) {
            auto value = generator();
            // Copies the 8 bytes of each 64-bit value in host byte order. The block size of 1 <<
            // 20 is a multiple of 8, so j + 8 never passes the end of the block.
            std::copy_n(reinterpret_cast<const char*>(&value), 8, block.data() + j);
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

// Times a single CopyFileWithProgress call with a progress object that reports nothing. The
// surrounding remove and sync in main are not part of this time.
double timeOurs(const std::filesystem::path& source, const std::filesystem::path& target)
{
    zt::NullProgress progress;
    auto start = Clock::now();
    zt::CopyFileWithProgress(source, target, progress);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double timeCp(const std::filesystem::path& source, const std::filesystem::path& target)
{
    // The clock starts before fork, so cp's time includes creating its process and the exec, which
    // the in-process copy does not pay.
    auto start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        // "--" keeps cp from reading a path that begins with '-' as an option. If the exec fails,
        // the child exits with 127, and the status check below turns that into an exception.
        execlp("cp", "cp", "--", source.c_str(), target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("cp failed");
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using zt::bench::median;

}  // namespace

int main(int argc, char** argv)
{
    // stoul and stoi throw on arguments that are not numbers, which ends the program without a
    // result.
    std::size_t mebibytes = argc > 1 ? std::stoul(argv[1]) : 1024;
    int runs = argc > 2 ? std::stoi(argv[2]) : 7;
    // Everything goes into the zt-bench-copy subfolder, so remove_all at the end deletes that
    // subfolder and not the folder given.
    std::filesystem::path folder = std::filesystem::path(argc > 3 ? argv[3] : "/tmp") / "zt-bench-copy";
    std::filesystem::create_directories(folder);
    auto source = folder / "source.bin";
    auto target = folder / "target.bin";
    makeSource(source, mebibytes);

    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        // Each copy starts with no dirty pages left by the previous one.
        std::filesystem::remove(target);
        sync();
        // cp always runs first within each run, and our copy second.
        double cpSeconds = timeCp(source, target);
        std::filesystem::remove(target);
        sync();
        double ourSeconds = timeOurs(source, target);
        // Rates are in MiB per second, so the ratio equals cpSeconds / ourSeconds. For example, cp
        // taking 2.0 s and ours 2.5 s gives 0.800; below 1 means ours is slower.
        double cpRate = static_cast<double>(mebibytes) / cpSeconds;
        double ourRate = static_cast<double>(mebibytes) / ourSeconds;
        ratios.push_back(ourRate / cpRate);
        std::printf("run %d: ours %.0f MiB/s, cp %.0f MiB/s, ratio %.3f\n", run + 1, ourRate, cpRate, ratios.back());
    }
    std::filesystem::remove_all(folder);
    std::printf("median throughput ratio ours/cp: %.3f (%zu MiB, %d runs)\n", median(ratios), mebibytes, runs);
    // Repeats the median alone as the last line, in the "ratio: <value>" form the other benchmarks
    // end with.
    std::printf("ratio: %.3f\n", median(ratios));
    return 0;
}
