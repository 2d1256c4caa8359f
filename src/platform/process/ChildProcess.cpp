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

#include "platform/Progress.h"

extern char** environ;

namespace zt {
namespace {

using Clock = std::chrono::steady_clock;

class Pipe {
public:
    Pipe()
    {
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
    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fds_[2];
};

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

// Reads what is there (or waits up to `wait` for it); false once the pipe is at its end.
bool drain(int fd, std::string& output, std::chrono::milliseconds wait)
{
    pollfd poller{fd, POLLIN, 0};
    if (::poll(&poller, 1, static_cast<int>(wait.count())) <= 0)
        return true;
    char buffer[8192];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    if (got == 0)
        return false;
    const std::size_t room = ChildProcess::OutputLimit - std::min(output.size(), ChildProcess::OutputLimit);
    output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    return true;
}

// Waits for the child without blocking forever; true when it has ended.
bool reaped(pid_t pid, int& status)
{
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
}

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

ProgramRunResult notStarted(const std::string& program, int error)
{
    ProgramRunResult result;
    result.reason = "Не удалось запустить " + program + ": " + std::strerror(error);
    return result;
}

}  // namespace

ProgramRunResult ChildProcess::run(const ProgramRun& run)
{
    if (run.progress && run.progress->stopRequested()) {
        ProgramRunResult stopped;
        stopped.ending = ProgramRunResult::Ending::Stopped;
        stopped.reason = "остановлено пользователем";
        return stopped;
    }
    Pipe pipe;
    if (!pipe.valid())
        return notStarted(run.program, errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe.write(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe.write(), STDERR_FILENO);
    if (!run.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, run.workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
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
    const int spawned = ::posix_spawnp(&pid, run.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return notStarted(run.program, spawned);
    pipe.closeWrite();

    ProgramRunResult result;
    const auto start = Clock::now();
    int status = 0;
    bool open = true;
    bool ended = false;
    while (!ended) {
        if (open)
            open = drain(pipe.read(), result.output, std::chrono::milliseconds(50));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended = reaped(pid, status);
        if (ended)
            break;
        const bool stopped = run.progress && run.progress->stopRequested();
        const bool late = run.timeLimit.count() > 0 && Clock::now() - start >= run.timeLimit;
        if (stopped || late) {
            endGroup(pid, status);
            result.ending = stopped ? ProgramRunResult::Ending::Stopped : ProgramRunResult::Ending::TimedOut;
            result.reason = stopped ? "остановлено пользователем" : "превышено время ожидания";
            return result;
        }
    }
    // A program it started may still hold the output open: read what comes soon, no more.
    const auto drainEnd = Clock::now() + std::chrono::seconds(1);
    while (open && Clock::now() < drainEnd)
        open = drain(pipe.read(), result.output, std::chrono::milliseconds(100));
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
