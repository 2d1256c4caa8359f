// Start-up of the program on the demo branch against a bare Qt Widgets window, measured in
// the same run and alternating: the wall time from starting the process to its main window
// shown and painted once (both end themselves there: the program through its start-up probe,
// ZARVEL_STARTUP_PROBE). The demo branch is the one scripts/run.sh starts: the TDS stand-in
// with demo/sql and a program folder made by demo/make-program-folder.sh; the first start,
// which upgrades the local base, is a warm-up and not counted.
//
// The Qt platform is the environment's (QT_QPA_PLATFORM, or the X display); without either
// the offscreen platform is used.
//
// The exit is measured too: runs with ZARVEL_STARTUP_PROBE=close, where the program closes its
// main window as a user would, from the close to the end of the process.
//
// Usage: bench_startup [runs, default 7]
// Prints each run, the medians, the exit times, the program's resident memory at the main
// window, and "ratio: <program / bare window>" of the start-up.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "tdsstandin/StandinProcess.h"
#include "Median.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0;
    std::string output;
    Clock::time_point ended;
};

// Starts a program with an argument list and extra environment, waits for it, and returns
// its wall time and standard output; a non-zero end is an error.
Run runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment)
{
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> argv, envp;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (const auto& variable : environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    Run run;
    std::array<char, 4096> buffer{};
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer.data(), buffer.size())) > 0;)
        run.output.append(buffer.data(), static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.ended = Clock::now();
    run.seconds = std::chrono::duration<double>(run.ended - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.output.find("main window shown") == std::string::npos)
        throw std::runtime_error(arguments[0] + " did not reach its main window: " + run.output);
    return run;
}

using zt::bench::median;

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::stoi(argv[1]) : 7;
    try {
        if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const fs::path source = ZT_SOURCE_DIR;
        zt::test::StandinProcess standin({source / "demo" / "sql"});
        zt::bench::TemporaryFolder temp("zt-bench-startup");
        const fs::path home = temp.path() / "demo";
        {
            const std::string maker = (source / "demo" / "make-program-folder.sh").string();
            pid_t child = 0;
            std::vector<std::string> arguments{maker, home.string(), std::to_string(standin.port()), ZT_MAKE_LOCALBASE};
            std::vector<char*> argvMaker;
            for (auto& argument : arguments)
                argvMaker.push_back(argument.data());
            argvMaker.push_back(nullptr);
            int status = 0;
            if (posix_spawn(&child, maker.c_str(), nullptr, nullptr, argvMaker.data(), environ) != 0 ||
                ::waitpid(child, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                throw std::runtime_error("demo/make-program-folder.sh failed");
        }
        const std::vector<std::string> programEnvironment{"ZARVEL_HOME=" + home.string(), "ZARVEL_STARTUP_PROBE=1"};
        const std::vector<std::string> program{ZT_PROGRAM};
        const std::vector<std::string> bare{ZT_BARE_WINDOW};
        runProgram(program, programEnvironment);  // first start: the local base is upgraded
        runProgram(bare, {});

        std::printf("bench_startup: start to main window shown, %d alternating runs, platform %s\n", runs,
                    std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "xcb");
        std::vector<double> ours, reference;
        std::string memory;
        for (int i = 1; i <= runs; ++i) {
            const Run programRun = runProgram(program, programEnvironment);
            ours.push_back(programRun.seconds);
            memory = programRun.output;
            reference.push_back(runProgram(bare, {}).seconds);
            std::printf("run %d: program %.1f ms, bare window %.1f ms\n", i, ours.back() * 1000,
                        reference.back() * 1000);
        }
        std::printf("median: program %.1f ms, bare window %.1f ms\n", median(ours) * 1000, median(reference) * 1000);
        std::printf("program at its main window: %s", memory.c_str());

        // steady_clock is CLOCK_MONOTONIC on Linux, the clock the program prints.
        std::vector<std::string> closing(programEnvironment);
        closing.back() = "ZARVEL_STARTUP_PROBE=close";
        std::vector<double> exits;
        for (int i = 1; i <= runs; ++i) {
            const Run run = runProgram(program, closing);
            const std::size_t at = run.output.find("closing at ");
            if (at == std::string::npos)
                throw std::runtime_error("the program did not close its main window: " + run.output);
            const Clock::time_point closed{std::chrono::nanoseconds(std::stoll(run.output.substr(at + 11)))};
            exits.push_back(std::chrono::duration<double>(run.ended - closed).count());
            std::printf("exit run %d: %.1f ms from closing the main window to the end of the process\n", i,
                        exits.back() * 1000);
        }
        std::printf("median exit: %.1f ms\n", median(exits) * 1000);
        std::printf("ratio: %.3f\n", median(ours) / median(reference));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
    return 0;
}
