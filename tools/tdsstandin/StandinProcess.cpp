/*
 * Test-side fixture that starts the tds-standin binary with posix_spawn, learns its port from the
 * first line it prints, and parses its batch log. The constructor makes a temporary folder and
 * builds arguments with port 0 and a log file in that folder. It wires stdin to a lifeline pipe,
 * stdout to a pipe and stderr to a file, then blocks in waitUntilListening. stop() closes the
 * lifeline and sends SIGTERM, escalating to SIGKILL; the destructor stops the process and removes
 * the folder. batches(), requests() and batchTexts() reparse the whole log file through readLog on
 * every call.
 */
#include "tdsstandin/StandinProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zt::test {

namespace {

// Bounds waitUntilListening; the stop time-out bounds each separate wait in stop().
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(5);
constexpr std::string_view kReadyPrefix = "listening on ";

std::filesystem::path makeTemporaryFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place, which is why the string's writable buffer is
    // passed.
    std::string pattern = (std::filesystem::temp_directory_path() / "tds-standin-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(std::string("cannot create a temporary folder: ") + std::strerror(errno));
    return pattern;
}

std::string readFile(const std::filesystem::path& file)
{
    // An unopened file extracts nothing, so a missing file yields an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Waits for the child to exit; returns its exit status, or none on time-out.
std::optional<int> waitForExit(pid_t pid, std::chrono::steady_clock::duration timeout)
{
    // Polls with WNOHANG every 10 ms. A child ended by a signal, or a waitpid failure, reports -1.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::filesystem::path StandinProcess::defaultProgram()
{
    // A compile-time definition supplies the binary's path.
    return ZT_TDS_STANDIN_PATH;
}

StandinProcess::StandinProcess(const std::vector<std::filesystem::path>& scripts,
                               const std::vector<std::string>& extraArguments)
    : folder_(makeTemporaryFolder())
{
    std::vector<std::string> arguments{defaultProgram().string(), "--port", "0", "--log",
                                       (folder_ / "batches.log").string(), "--watch-stdin"};
    for (const auto& script : scripts) {
        arguments.push_back("--script");
        arguments.push_back(script.string());
    }
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // These pointers point into the strings of arguments, which stays unchanged until posix_spawn
    // has copied them.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int output[2];
    // Close-on-exec keeps the parent's ends out of the child; the dup2 actions give the child
    // inheritable copies on descriptors 0 and 1. If the child inherited the lifeline's write end,
    // its stdin would never reach end of file.
    if (::pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    // The stand-in stops when this pipe closes, which also happens when the test process dies.
    int lifeline[2];
    if (::pipe2(lifeline, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    // Only the write end is kept; closing it is the stop request.
    lifeline_ = lifeline[1];
    const std::string errorFile = (folder_ / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, lifeline[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // stderr goes to a file so diagnostics() can read it later, even after the child has exited.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn returns the error number instead of setting errno, so that number is what goes
    // into the message.
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(lifeline[0]);
    // Now that the child's pipe ends are closed in this process, a read on output[0] returns 0
    // once the child exits, which waitUntilListening treats as a failed start.
    if (spawned != 0) {
        ::close(output[0]);
        ::close(lifeline_);
        lifeline_ = -1;
        pid_ = -1;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));
    }
    try {
        // On failure, stop() closes the lifeline. It signals the child only if waitUntilListening
        // has not already reaped it and set pid_ to -1.
        waitUntilListening(output[0]);
    } catch (...) {
        ::close(output[0]);
        stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
    ::close(output[0]);
}

void StandinProcess::waitUntilListening(int outputPipe)
{
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // Only the first complete line matters; anything read past it is ignored.
    while (output.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd watched{outputPipe, POLLIN, 0};
        // poll returns 0 on time-out. The remaining time is recomputed each pass, so the total
        // wait stays within kStartTimeout.
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) == 0)
            throw std::runtime_error("tds-standin did not report its port in time: " + diagnostics());
        char buffer[256];
        const ssize_t got = ::read(outputPipe, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file means the child closed stdout, normally by exiting. It is reaped here and
        // pid_ cleared so stop() sends no signal to it.
        if (got <= 0) {
            waitForExit(pid_, kStopTimeout);
            pid_ = -1;
            throw std::runtime_error("tds-standin did not start: " + diagnostics());
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    // "listening on 127.0.0.1:PORT"
    const auto lineEnd = output.find('\n');
    const auto colon = output.rfind(':', lineEnd);
    if (!output.starts_with(kReadyPrefix) || colon == std::string::npos)
        throw std::runtime_error("unexpected first line from tds-standin: " + output);
    port_ = static_cast<std::uint16_t>(std::stoi(output.substr(colon + 1, lineEnd - colon - 1)));
}

StandinProcess::~StandinProcess()
{
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

int StandinProcess::stop()
{
    if (lifeline_ >= 0) {
        ::close(lifeline_);
        lifeline_ = -1;
    }
    // pid_ is -1 after a stop or a failed start, so calling stop() again only returns -1.
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, SIGTERM);
    // If SIGTERM gets no exit within five seconds, SIGKILL follows, with another wait of up to
    // five seconds, and -1 is reported.
    auto status = waitForExit(pid_, kStopTimeout);
    if (!status) {
        ::kill(pid_, SIGKILL);
        waitForExit(pid_, kStopTimeout);
        status = -1;
    }
    pid_ = -1;
    return *status;
}

std::string StandinProcess::odbcConnectionString(const std::string& database, const std::string& tdsVersion) const
{
    return "Driver=FreeTDS;Server=127.0.0.1;Port=" + std::to_string(port_) + ";UID=u;PWD=p;Database=" + database +
           ";TDS_Version=" + tdsVersion + ";ClientCharset=UTF-8";
}

std::string StandinProcess::adoConnectionString(const std::string& database) const
{
    return "Provider=SQLOLEDB.1;Persist Security Info=True;User ID=u;Password=p;Initial Catalog=" + database +
           ";Data Source=127.0.0.1," + std::to_string(port_);
}

std::vector<LoggedBatch> StandinProcess::batches() const
{
    std::vector<LoggedBatch> result;
    // Passing nullptr skips collecting the request order.
    for (auto& request : readLog(nullptr))
        result.push_back(std::move(request));
    return result;
}

std::vector<LoggedRequest> StandinProcess::requests() const
{
    std::vector<LoggedRequest> order;
    readLog(&order);
    return order;
}

// Reads the batch log; the transaction lines go into `order` (when given), beside the batches.
std::vector<LoggedBatch> StandinProcess::readLog(std::vector<LoggedRequest>* order) const
{
    // Entry: "=== batch <n> connection <c> database <db> length <bytes> ===\n<text>\n", and
    // "!!! UNANSWERED batch <n> connection <c>\n" after a batch no rule answered.
    constexpr const char* kUnansweredMarker = "!!! UNANSWERED batch ";
    constexpr const char* kTransactionMarker = "*** TRANSACTION ";
    const std::string log = readFile(folder_ / "batches.log");
    std::vector<LoggedBatch> result;
    std::size_t pos = 0;
    while (pos < log.size()) {
        // A last line without its newline yet stops parsing quietly instead of failing.
        const std::size_t lineEnd = log.find('\n', pos);
        if (lineEnd == std::string::npos)
            break;
        // The database name may hold blanks, so it is what stands between its two neighbours.
        const std::string header = log.substr(pos, lineEnd - pos);
        if (header.starts_with(kTransactionMarker)) {
            if (order) {
                // The line is "*** TRANSACTION <text> connection <c>": the text is what comes
                // before " connection ", and the number follows its 12 characters. Without that
                // part the connection is 0.
                const std::string rest = header.substr(std::string_view(kTransactionMarker).size());
                const auto blank = rest.find(" connection ");
                order->push_back({LoggedRequest::Kind::Transaction,
                                  blank == std::string::npos ? 0 : std::stoi(rest.substr(blank + 12)),
                                  rest.substr(0, blank)});
            }
            pos = lineEnd + 1;
            continue;
        }
        if (header.starts_with(kUnansweredMarker)) {
            // Batches are numbered from 1 in log order; another connection's batch may come between.
            const std::size_t number = std::stoul(header.substr(std::string_view(kUnansweredMarker).size()));
            // Out-of-range numbers are ignored; otherwise the nth batch in log order is marked.
            if (number >= 1 && number <= result.size())
                result[number - 1].unanswered = true;
            pos = lineEnd + 1;
            continue;
        }
        const auto connectionAt = header.find(" connection ");
        const auto databaseAt = header.find(" database ");
        // Searching from the end for " length " keeps a database name that contains blanks intact;
        // the check below rejects a match that comes before " database ".
        const auto lengthAt = header.rfind(" length ");
        if (!header.starts_with("=== batch ") || connectionAt == std::string::npos ||
            databaseAt == std::string::npos || lengthAt == std::string::npos || lengthAt < databaseAt)
            throw std::runtime_error("unreadable batch log entry at byte " + std::to_string(pos));
        LoggedBatch batch;
        // Offsets 12, 10 and 8 are the lengths of " connection ", " database " and " length ". So
        // "=== batch 3 connection 2 database my db length 9 ===" gives connection 2 and database
        // "my db".
        batch.connection = std::stoi(header.substr(connectionAt + 12));
        batch.database = header.substr(databaseAt + 10, lengthAt - databaseAt - 10);
        const std::size_t length = std::stoul(header.substr(lengthAt + 8));
        if (lineEnd + 1 + length > log.size())
            throw std::runtime_error("truncated batch log entry at byte " + std::to_string(pos));
        // The text is taken by byte count, so it may contain newlines of its own.
        batch.text = log.substr(lineEnd + 1, length);
        if (order)
            order->push_back({LoggedRequest::Kind::Batch, batch.connection, batch.text});
        result.push_back(std::move(batch));
        // Skips the text and the newline written after it.
        pos = lineEnd + 1 + length + 1;
    }
    return result;
}

std::vector<std::string> StandinProcess::batchTexts() const
{
    std::vector<std::string> texts;
    for (auto& batch : batches())
        texts.push_back(std::move(batch.text));
    return texts;
}

std::string StandinProcess::diagnostics() const
{
    return readFile(folder_ / "stderr.txt");
}

}  // namespace zt::test
