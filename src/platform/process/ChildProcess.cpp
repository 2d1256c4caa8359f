/*
 * Runs one program to its end with posix_spawn and collects what it writes. runWith makes
 * close-on-exec pipes, spawns the program in a process group of its own with input from /dev/null,
 * and then loops: wait up to 50 ms for output on open pipes, check whether the program ended, then
 * check Stop and the time limit. Stop or time-out ends the whole group through endGroup. Sink
 * decides where the bytes go: kept in the result up to OutputLimit, or handed to the streaming
 * handler.
 */
#include "platform/process/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Progress.h"

extern char** environ;

namespace zt {
namespace {

using Clock = std::chrono::steady_clock;

// Both ends are close-on-exec so no spawned program inherits them; only the copies placed on
// standard output and error reach the child.
class Pipe {
public:
    Pipe()
    {
        // On failure both ends are -1, valid() is false and errno from pipe2 is what runWith
        // reports.
        if (::pipe2(fds_, O_CLOEXEC) != 0)
            fds_[0] = fds_[1] = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool valid() const { return fds_[0] >= 0; }
    int read() const { return fds_[0]; }
    int write() const { return fds_[1]; }
    void closeRead() { closeFd(fds_[0]); }
    void closeWrite() { closeFd(fds_[1]); }

private:
    // Resets to -1, so closing an end twice (runWith early, then the destructor) closes it only
    // once.
    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fds_[2];
};

// storage owns the strings and must outlive the returned pointers; argv[0] is the program, and the
// list ends with nullptr as exec requires.
std::vector<char*> argumentVector(const ProgramRun& run, std::vector<std::string>& storage)
{
    storage.clear();
    storage.push_back(run.program);
    storage.insert(storage.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// Where the bytes of one pipe go: kept up to the output limit, or handed on.
struct Sink {
    std::string* kept = nullptr;
    const ChildProcess::OutputHandler* handler = nullptr;

    void take(const char* bytes, std::size_t size) const
    {
        if (handler) {
            (*handler)(std::string_view(bytes, size));
            return;
        }
        // Traced: with 1048000 bytes kept and 1000 arriving, room is 1048576 - 1048000 = 576 and
        // only 576 are appended; the min keeps room at 0 rather than wrapping once the limit is
        // reached.
        const std::size_t room = ChildProcess::OutputLimit - std::min(kept->size(), ChildProcess::OutputLimit);
        kept->append(bytes, std::min(room, size));
    }
};

// Reads what is there on one pipe; false once it is at its end.
bool readInto(int fd, const Sink& sink)
{
    // 256 KiB, one per thread, so runs on different threads never share a buffer.
    static thread_local std::vector<char> buffer(1 << 18);
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    // Interrupted or would-block reads leave the pipe open; any other read error counts as its
    // end.
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    // Zero bytes means every write end is closed.
    if (got == 0)
        return false;
    sink.take(buffer.data(), static_cast<std::size_t>(got));
    return true;
}

// The open pipes of a running program (one, or output and error apart).
struct Outputs {
    // -1 marks a pipe that is unused or at its end; the Pipe objects still close the descriptors.
    int fds[2] = {-1, -1};
    Sink sinks[2];

    bool open() const { return fds[0] >= 0 || fds[1] >= 0; }

    // Waits up to `wait` for bytes on any open pipe and reads them.
    void drain(std::chrono::milliseconds wait)
    {
        pollfd pollers[2];
        int count = 0;
        int which[2];
        // Only open pipes are polled; which maps each poll slot back to its pipe.
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                pollers[count] = {fds[i], POLLIN, 0};
                which[count++] = i;
            }
        // A time-out or a poll error returns without reading.
        if (count == 0 || ::poll(pollers, static_cast<nfds_t>(count), static_cast<int>(wait.count())) <= 0)
            return;
        // Any event, hang-up included, leads to a read; a read that finds the end marks that pipe
        // closed.
        for (int k = 0; k < count; ++k)
            if (pollers[k].revents != 0 && !readInto(fds[which[k]], sinks[which[k]]))
                fds[which[k]] = -1;
    }
};

// Waits for the child without blocking forever; true when it has ended.
bool reaped(pid_t pid, int& status)
{
    // WNOHANG returns 0 while the child runs; ECHILD means there is no such child left to wait
    // for, which also counts as ended.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
}

// Sends to -pid, the whole group, since the child leads a group whose id is its pid; it checks
// every 20 ms for up to EndGrace.
void endGroup(pid_t pid, int& status)
{
    ::kill(-pid, SIGTERM);
    const auto deadline = Clock::now() + ChildProcess::EndGrace;
    while (Clock::now() < deadline) {
        if (reaped(pid, status)) {
            ::kill(-pid, SIGKILL);  // whatever it started and left behind
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

// Turns a spawn or pipe error number into the user-facing reason.
ProgramRunResult notStarted(const std::string& program, int error)
{
    ProgramRunResult result;
    result.reason = "Не удалось запустить " + program + ": " + std::strerror(error);
    return result;
}

}  // namespace

ProgramRunResult ChildProcess::run(const ProgramRun& run)
{
    return runWith(run, nullptr);
}

ProgramRunResult ChildProcess::stream(const ProgramRun& run, const OutputHandler& onOutput)
{
    return runWith(run, &onOutput);
}

ProgramRunResult ChildProcess::runWith(const ProgramRun& run, const OutputHandler* onOutput)
{
    // A Stop requested before the start means no program runs at all.
    if (run.progress && run.progress->stopRequested()) {
        ProgramRunResult stopped;
        stopped.ending = ProgramRunResult::Ending::Stopped;
        stopped.reason = "остановлено пользователем";
        return stopped;
    }
    Pipe pipe;
    Pipe errors;  // used only when standard output is streamed
    // The second pipe is needed only when output is streamed.
    if (!pipe.valid() || (onOutput && !errors.valid()))
        return notStarted(run.program, errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input from /dev/null, so a program that reads input gets end of file and never waits.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe.write(), STDOUT_FILENO);
    // Without streaming, error joins output on one pipe, so result.output holds both in the order
    // written.
    posix_spawn_file_actions_adddup2(&actions, onOutput ? errors.write() : pipe.write(), STDERR_FILENO);
    if (!run.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, run.workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 gives the child a new group whose id is its pid, which endGroup relies on. The empty
    // mask frees the child of any signals the calling thread blocks, and SIGPIPE and SIGTERM are
    // reset to their defaults, since ignored signals stay ignored across exec and SIGTERM from
    // endGroup must work.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::vector<std::string> storage;
    std::vector<char*> argv = argumentVector(run, storage);
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH and returns an error number instead of setting
    // errno.
    const int spawned = ::posix_spawnp(&pid, run.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return notStarted(run.program, spawned);
    // The parent's copies of the write ends are closed so the read ends see end of file once the
    // program and all it started close theirs.
    pipe.closeWrite();
    errors.closeWrite();
    if (onOutput)  // a streamed program writes much: fewer, larger hand-overs
        ::fcntl(pipe.read(), F_SETPIPE_SZ, 1 << 20);

    ProgramRunResult result;
    Outputs outputs;
    outputs.fds[0] = pipe.read();
    // Streamed: output goes to the handler and error is kept; otherwise the joined stream is kept.
    outputs.sinks[0] = onOutput ? Sink{nullptr, onOutput} : Sink{&result.output, nullptr};
    if (onOutput) {
        outputs.fds[1] = errors.read();
        outputs.sinks[1] = Sink{&result.output, nullptr};
    }
    const auto start = Clock::now();
    int status = 0;
    bool ended = false;
    while (!ended) {
        if (outputs.open()) {
            try {
                outputs.drain(std::chrono::milliseconds(50));
            } catch (...) {
                // The group is ended and waited for before the handler's exception goes on, so
                // nothing is left running.
                endGroup(pid, status);
                throw;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A streamed program is done once its output has been read to the end.
        ended = (!onOutput || outputs.fds[0] < 0) && reaped(pid, status);
        if (ended)
            break;
        // Checked only while the program still runs; a time limit of zero or less means none.
        const bool stopped = run.progress && run.progress->stopRequested();
        const bool late = run.timeLimit.count() > 0 && Clock::now() - start >= run.timeLimit;
        if (stopped || late) {
            // The collected output stays in the result; no exit code is set for a stopped or late
            // program.
            endGroup(pid, status);
            result.ending = stopped ? ProgramRunResult::Ending::Stopped : ProgramRunResult::Ending::TimedOut;
            result.reason = stopped ? "остановлено пользователем" : "превышено время ожидания";
            return result;
        }
    }
    // A program it started may still hold the output open: read what comes soon, no more.
    const auto drainEnd = Clock::now() + std::chrono::seconds(1);
    // At most one second more, so a left-behind program holding the pipe open cannot keep the
    // caller waiting.
    while (outputs.open() && Clock::now() < drainEnd)
        outputs.drain(std::chrono::milliseconds(100));
    if (WIFEXITED(status)) {
        result.ending = ProgramRunResult::Ending::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.ending = ProgramRunResult::Ending::Killed;
        result.reason = std::string("завершена сигналом ") + std::to_string(WTERMSIG(status));
    }
    return result;
}

}  // namespace zt
