/*
 * Runs real shell commands through ChildProcess::run and ChildProcess::stream and checks the
 * result they return: how the program ended, its exit code and its collected output. It also
 * checks that arguments reach the program without a shell interpreting them, and that a missing
 * program is reported as not started. A time limit, or a Progress whose stopRequested turns true,
 * must end both the program and the processes it started. run caps the collected output, while
 * stream hands every byte of standard output to a handler and keeps standard error in the result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Progress.h"
#include "platform/process/ChildProcess.h"
#include "support/TempFolder.h"

namespace zt {
namespace {

using namespace std::chrono_literals;
using Ending = ProgramRunResult::Ending;

// A Progress whose stopRequested becomes true once the delay has passed. The clock starts when the
// object is built, not when the run begins.
class StopAfter : public Progress {
public:
    explicit StopAfter(std::chrono::milliseconds delay) : at_(std::chrono::steady_clock::now() + delay) {}
    void setMaximum(std::int64_t) override {}
    void setPosition(std::int64_t) override {}
    bool stopRequested() const override { return std::chrono::steady_clock::now() >= at_; }

private:
    std::chrono::steady_clock::time_point at_;
};

// The zero limit must mean no limit: the stop case below passes 0 ms and still expects Stopped
// rather than TimedOut.
ProgramRun command(std::string program, std::vector<std::string> arguments, std::string folder = {},
                   std::chrono::milliseconds limit = {}, const Progress* progress = nullptr)
{
    return {std::move(program), std::move(arguments), std::move(folder), limit, progress};
}

// Reads the pid written by the shell script. Then it reads the first three fields of
// /proc/<pid>/stat: pid, command name and state. A missing or unreadable pid, a missing stat file,
// or state Z or X all count as not alive.
bool processAlive(const std::filesystem::path& pidFile)
{
    std::ifstream in(pidFile);
    int pid = 0;
    in >> pid;
    if (pid <= 0)
        return false;
    // An ended process whose parent is gone may wait a while for init to reap it.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    return stat >> pidField >> name >> state && state != "Z" && state != "X";
}

TEST(ChildProcess, ExitCodeAndOutputComeBack)
{
    const auto result = ChildProcess::run(command("sh", {"-c", "echo out; echo err >&2; exit 3"}));

    EXPECT_EQ(result.ending, Ending::Exited);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.succeeded());
    EXPECT_NE(result.output.find("out"), std::string::npos);
    EXPECT_NE(result.output.find("err"), std::string::npos);
}

TEST(ChildProcess, ArgumentsArriveWholeInTheWorkingFolder)
{
    test::TempFolder folder;
    // Contains a space, a semicolon, $(...) and quotes. The test passes only if touch gets it as
    // one file name and no shell ever runs touch hacked.
    const std::string name = "a b; $(touch hacked) 'q'";

    const auto result = ChildProcess::run(command("touch", {name}, folder.path().string()));

    ASSERT_TRUE(result.succeeded()) << result.reason;
    EXPECT_TRUE(std::filesystem::exists(folder / name));
    EXPECT_FALSE(std::filesystem::exists(folder / "hacked"));
}

TEST(ChildProcess, MissingProgramDoesNotStart)
{
    const auto result = ChildProcess::run(command("/nonexistent/program", {}));

    EXPECT_EQ(result.ending, Ending::NotStarted);
    EXPECT_NE(result.reason.find("/nonexistent/program"), std::string::npos);
}

// A program past its time limit or stopped is ended together with what it started.
TEST(ChildProcess, TimeLimitAndStopEndTheWholeGroup)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds limit;
        std::chrono::milliseconds stopAfter;
        Ending ending;
    };
    // The first case uses a 300 ms limit and a stop that never comes in time, so it expects
    // TimedOut. The second has no limit and a stop after 300 ms, so it expects Stopped. In both,
    // the backgrounded sleep 60 must be gone 100 ms after run returns.
    for (const Case& c : {Case{"time limit", 300ms, 1h, Ending::TimedOut}, Case{"stop", 0ms, 300ms, Ending::Stopped}}) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const auto pidFile = folder / "child.pid";
        StopAfter stop(c.stopAfter);
        const auto started = std::chrono::steady_clock::now();

        const auto result = ChildProcess::run(
            {"sh", {"-c", "sleep 60 & echo $! > child.pid; wait"}, folder.path().string(), c.limit, &stop});

        EXPECT_EQ(result.ending, c.ending);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
        std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(processAlive(pidFile));
    }
}

TEST(ChildProcess, EndOfProgramIsNotHeldUpByAChildKeepingTheOutputOpen)
{
    const auto started = std::chrono::steady_clock::now();

    // The backgrounded sleep inherits the output pipe and keeps it open for 20 s. run must return
    // when the shell exits, not when the pipe closes.
    const auto result = ChildProcess::run(command("sh", {"-c", "sleep 20 & exit 0"}));

    EXPECT_TRUE(result.succeeded());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
}

TEST(ChildProcess, OutputIsCappedButTheProgramRunsToItsEnd)
{
    // Writes 3,000,000 bytes. The result is cut to OutputLimit, but the exit code 0 shows the
    // program was not ended at the cap.
    const auto result = ChildProcess::run(command("sh", {"-c", "head -c 3000000 /dev/zero; exit 0"}));

    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.output.size(), ChildProcess::OutputLimit);
}

// Streaming: every byte of standard output reaches the handler, past the cap of run(),
// while the result keeps standard error apart.
TEST(ChildProcessStream, OutputGoesToTheHandlerUncappedAndErrorsApart)
{
    std::size_t streamed = 0;
    std::string head;
    // The head buffer keeps only the first 6 bytes across however many chunks arrive. streamed
    // counts them all: 6 bytes of "first\n" plus 3,000,000.
    const auto result = ChildProcess::stream(
        command("sh", {"-c", "echo first; head -c 3000000 /dev/zero; echo oops >&2; exit 4"}),
        [&](std::string_view bytes) {
            if (head.size() < 6)
                head.append(bytes.substr(0, 6 - head.size()));
            streamed += bytes.size();
        });
    EXPECT_EQ(result.ending, Ending::Exited);
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(head, "first\n");
    EXPECT_EQ(streamed, 6u + 3000000u);
    EXPECT_EQ(result.output, "oops\n");
}

TEST(ChildProcessStream, AFailingHandlerEndsTheProgramAndIsRethrown)
{
    const auto start = std::chrono::steady_clock::now();
    // An endless writer paired with a handler that throws on the first chunk. The program must be
    // ended and the same exception rethrown within 5 s.
    EXPECT_THROW(ChildProcess::stream(command("sh", {"-c", "while true; do echo line; done"}),
                                      [](std::string_view) { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(ChildProcessStream, StopEndsAStreamingProgram)
{
    const StopAfter stop(200ms);
    // The default-initialised limit is empty, so only the 200 ms stop can end the 30 s sleep.
    const auto result = ChildProcess::stream(command("sleep", {"30"}, {}, {}, &stop), [](std::string_view) {});
    EXPECT_EQ(result.ending, Ending::Stopped);
}

}  // namespace
}  // namespace zt
