/*
 * Starts a child program with posix_spawnp, with its stdin and stdout on pipes and stderr on
 * /dev/null, then blocks until it is ready. It either reads a "PORT <n>" first line from the
 * child's stdout or polls the given port with connect. stop sends SIGTERM, reaps the child and
 * closes both pipe ends, and runs from the destructor and from a failed constructor.
 */
#include "support/ServerProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zt::test {
namespace {

constexpr int ReadySeconds = 30;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, PortFrom portFrom, int givenPort)
    : port_(givenPort)
{
    int in[2], out[2];
    // O_CLOEXEC keeps these pipe ends out of the child; the dup2 actions give it its own copies on
    // descriptors 0 and 1.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends so that reading stdout sees end-of-file once the child
    // exits.
    close(in[0]);
    close(out[1]);
    stdinFd_ = in[1];
    stdoutFd_ = out[0];
    if (rc != 0) {
        // pid_ is reset so stop() does not signal or wait for a process that never started.
        pid_ = -1;
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    try {
        if (portFrom == PortFrom::FirstLine)
            readPortLine();
        else
            waitUntilAccepting();
    } catch (...) {
        // A server that never got ready is stopped before rethrowing, since the destructor does
        // not run when a constructor throws.
        stop();
        throw;
    }
}

ServerProcess::~ServerProcess() { stop(); }

void ServerProcess::stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (stdinFd_ >= 0)
        close(stdinFd_);
    if (stdoutFd_ >= 0)
        close(stdoutFd_);
    stdinFd_ = stdoutFd_ = -1;
}

void ServerProcess::readPortLine()
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ReadySeconds);
    while (line.find('\n') == std::string::npos) {
        pollfd p{stdoutFd_, POLLIN, 0};
        // Polls in 200 ms slices so the 30 s deadline is checked even while the server prints
        // nothing.
        if (std::chrono::steady_clock::now() > deadline || poll(&p, 1, 200) < 0)
            throw std::runtime_error("the server did not tell its port");
        if (p.revents == 0)
            continue;
        char c[64];
        ssize_t n = read(stdoutFd_, c, sizeof c);
        if (n <= 0)
            throw std::runtime_error("the server ended before telling its port");
        line.append(c, static_cast<std::size_t>(n));
    }
    // For example, "PORT 40123\n" gives 40123, since stoi stops at the newline; anything after the
    // first line is ignored.
    if (line.rfind("PORT ", 0) != 0)
        throw std::runtime_error("unexpected first line from the server: " + line);
    port_ = std::stoi(line.substr(5));
}

void ServerProcess::waitUntilAccepting()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ReadySeconds);
    while (!accepting(port_)) {
        // waitpid with WNOHANG reaps a child that has already exited, so a server that dies ends
        // the wait early rather than after 30 s.
        if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the server did not start listening on its port");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int ServerProcess::freePort()
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding port 0 lets the kernel choose a free port, which getsockname reads back. The socket
    // is then closed, so another process may take that port before the server binds it.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

bool ServerProcess::accepting(int port)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(port);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

std::string ServerProcess::python()
{
    // pyftpdlib comes from Debian; another python earlier on PATH would not have it.
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

std::string ServerProcess::transferServersScript() { return ZT_TRANSFER_SERVERS_SCRIPT; }

}  // namespace zt::test
