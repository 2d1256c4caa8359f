// The stand-in as a program: start-up failures, the tsql client, stopping with clients connected.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "OdbcSession.h"
#include "ScriptTestFiles.h"
#include "tdsstandin/StandinProcess.h"

extern char** environ;

namespace zt::test {
namespace {

using testing::HasSubstr;

struct ProgramRun {
    std::string output;           // standard output and standard error
    std::optional<int> exitCode;  // none when it had to be stopped after its output ended
};

// Runs a program with an argument list, feeding `input` and collecting its output.
ProgramRun runWithInput(std::vector<std::string> arguments, const std::string& input)
{
    // O_CLOEXEC keeps the child from inheriting the parent's pipe ends; dup2 clears the flag on
    // the copies it makes as the child's stdin, stdout and stderr.
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // Standard error goes into the same pipe, so output holds both streams in the order written.
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    // argv needs a terminating null pointer; its pointers stay valid as long as arguments does.
    argv.push_back(nullptr);
    // A UTF-8 locale, so that tsql prints Cyrillic text as it is.
    std::vector<std::string> environment{"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
    // The child gets only these three variables, not this process's environment.
    std::vector<char*> envp;
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp looks up argv[0] along PATH when it has no slash, so a bare name such as tsql
    // works.
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // The parent closes its copies of the child ends first, so the end of output can be seen once
    // the child closes stdout and stderr.
    if (spawned != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    (void)!::write(toChild[1], input.data(), input.size());
    ::close(toChild[1]);
    // All input is written and stdin is closed before any reading, so the child sees end of input
    // after it.
    std::string output;
    char buffer[4096];
    for (;;) {
        pollfd watched{fromChild[0], POLLIN, 0};
        // Reading stops after 20 seconds with no new output, or when the pipe reaches end of file.
        if (::poll(&watched, 1, 20'000) <= 0)
            break;
        const ssize_t got = ::read(fromChild[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fromChild[0]);
    ProgramRun run{output, std::nullopt};
    int status = 0;
    // Waits up to 500 times 10 ms, about five seconds, for the child to exit.
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // A child ended by a signal reports -1.
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Killed because it did not exit in time, so exitCode stays empty.
    return run;
}

TEST(StandinProgramTest, TsqlRunsScriptedStatement)
{
    StandinProcess standin({ZT_TEST_DATA_DIR "/standin_e2e.json"});
    const std::string output =
        runWithInput({"tsql", "-H", "127.0.0.1", "-p", std::to_string(standin.port()), "-U", "u", "-P", "p"},
                     "select N'Привет, мир' as Greeting\ngo\nexit\n")
            .output;
    EXPECT_THAT(output, HasSubstr("Здравствуйте, Иван Петрович")) << output;
    // Text sent by tsql ends in a line break, which is logged as part of the batch.
    EXPECT_THAT(standin.batchTexts(), testing::Contains("select N'Привет, мир' as Greeting\n"));
}

TEST(StandinProgramTest, ScriptFolderIsLoadedInNameOrder)
{
    ScriptTestFiles files;
    files.write("20-general.json",
                R"({"rules": [{"sql": "select Source", "results": [{"columns": [{"name": "Source", "type": "nvarchar"}], "rows": [["general"]]}]}]})");
    // 10-special.json is written second but sorts first by name, so it is loaded first.
    files.write("10-special.json",
                R"({"rules": [{"sql": "select Source", "results": [{"columns": [{"name": "Source", "type": "nvarchar"}], "rows": [["special"]]}]}]})");
    StandinProcess standin({files.folder()});
    OdbcSession session(standin.odbcConnectionString());
    ASSERT_EQ(session.execute("select Source"), SQL_SUCCESS) << session.diagnosticText();
    // The rule loaded first answers even though both rules match the same statement.
    EXPECT_EQ(session.fetchAll(), (std::vector<OdbcRow>{{"special"}}));
}

TEST(StandinProgramTest, StopsCleanlyWhileClientsAreConnected)
{
    StandinProcess standin({ZT_TEST_DATA_DIR "/standin_e2e.json"});
    OdbcSession idle(standin.odbcConnectionString());
    OdbcSession waiting(standin.odbcConnectionString());
    // The worker's statement is held in its scripted one-minute delay when stop is called.
    std::thread worker([&] { waiting.execute("waitfor delay '00:01:00'"); });
    for (int i = 0; i < 1000 && standin.batches().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    EXPECT_EQ(standin.stop(), 0) << standin.diagnostics();
    worker.join();
    // The idle connection's server is gone, so its next statement fails.
    EXPECT_EQ(idle.execute("select 1 as One"), SQL_ERROR);
}

// StandinProcess relies on this to take the stand-in down even when a test process is killed.
TEST(StandinProgramTest, WatchStdinStopsWhenInputCloses)
{
    // Port 0 lets the system choose a free port; the empty input closes stdin right away.
    const auto run = runWithInput({StandinProcess::defaultProgram().string(), "--port", "0", "--script",
                                   ZT_TEST_DATA_DIR "/standin_e2e.json", "--watch-stdin"},
                                  "");
    // The listening line must appear before input closes and the program exits with code 0.
    EXPECT_THAT(run.output, HasSubstr("listening on 127.0.0.1:"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

struct StartFailureCase {
    const char* name;
    std::string script;  // file content; empty: no file, the argument below is the problem
    std::vector<std::string> arguments;
    std::string expected;
};

void PrintTo(const StartFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class StandinStartFailureTest : public testing::TestWithParam<StartFailureCase> {};

TEST_P(StandinStartFailureTest, RefusesToStartWithAClearMessage)
{
    ScriptTestFiles files;
    // A module.json is written in every case, even when the arguments name another script.
    const auto script = files.write("module.json", GetParam().script);
    try {
        StandinProcess standin({script}, GetParam().arguments);
        FAIL() << "started on port " << standin.port();
    } catch (const std::runtime_error& error) {
        // Only the expected part of the start-up message is checked.
        EXPECT_THAT(error.what(), HasSubstr(GetParam().expected));
    }
}

// The script path appears in the messages about the script itself, and rules are numbered from 1.
INSTANTIATE_TEST_SUITE_P(
    Table, StandinStartFailureTest,
    testing::Values(
        StartFailureCase{"BrokenScript", R"({"rules": [)", {}, "module.json: not valid JSON"},
        StartFailureCase{"InvalidRule", R"({"rules": [{"sql": "x", "rowcount": "many"}]})", {},
                         "module.json: rule 1: rowcount"},
        StartFailureCase{"MissingScript", R"({"rules": []})", {"--script", "/nonexistent/answers.json"},
                         "/nonexistent/answers.json: cannot open"},
        StartFailureCase{"HostNotLoopback", R"({"rules": []})", {"--host", "10.1.2.3"}, "loopback"},
        StartFailureCase{"UnknownOption", R"({"rules": []})", {"--verbose", "yes"}, "unknown option --verbose"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zt::test
